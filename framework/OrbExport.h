#pragma once

// OrbFramework is built with hidden visibility; only what carries this macro is exported.
#define ORB_FRAMEWORK_EXPORT __attribute__((visibility("default")))
