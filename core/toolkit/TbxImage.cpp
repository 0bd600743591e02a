/*
 * Rounds 3.4 to 3 and 254.6 to 255; negatives give 0.
 */
#include "toolkit/TbxImage.h"

int TbxImage::Double2RGB(double x)
{
    if (x < 255.0)
        return static_cast<int>((x > 0.0 ? x : 0.0) + 0.5);
    return -1;
}
