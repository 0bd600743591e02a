#include "OrbNumericLocale.h"

#include <clocale>

void OrbNumericLocale::KeepC()
{
    std::setlocale(LC_NUMERIC, "C");
}
