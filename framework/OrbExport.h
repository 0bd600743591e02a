#pragma once

// OrbFramework is built with hidden visibility; only what carries this macro is exported.
#define ORB_FRAMEWORK_EXPORT __attribute__((visibility("default")))

// Marks members of exported classes that stay internal to the library.
#define ORB_FRAMEWORK_HIDDEN __attribute__((visibility("hidden")))
