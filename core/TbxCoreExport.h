#pragma once

// TbxCore is built with hidden visibility; only what carries this macro is exported.
#define TBXCORE_EXPORT __attribute__((visibility("default")))
