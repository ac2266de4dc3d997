#pragma once

// What the libraries show outside themselves. They are built with hidden symbols, so that a
// shared library exports its public interface alone: every public header puts its namespace block
// between VORN_EXPORTS_BEGIN and VORN_EXPORTS_END, which makes all it declares visible (classes,
// free functions, variables, whichever block defines them). Internal headers do not: what they
// declare stays inside its library. VORN_EXPORT marks one declaration.
#if defined(__GNUC__) && !defined(_WIN32)
#define VORN_EXPORT __attribute__((visibility("default")))
#else
#define VORN_EXPORT
#endif

// Around the namespace block of a public header: what it declares is exported.
#if defined(__GNUC__) && !defined(_WIN32)
#define VORN_EXPORTS_BEGIN _Pragma("GCC visibility push(default)")
#define VORN_EXPORTS_END _Pragma("GCC visibility pop")
#else
#define VORN_EXPORTS_BEGIN
#define VORN_EXPORTS_END
#endif
