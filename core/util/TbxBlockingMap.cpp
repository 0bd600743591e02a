/*
 * Fetches from tb_parallel the processor count that caps Run's helper threads, which keeps that
 * include out of the header.
 */
#include "TbxBlockingMap.h"

#include "tb_parallel.h"

int tbx_blocking_map::UsableProcessors()
{
    return tb_parallel::UsableProcessors();
}
