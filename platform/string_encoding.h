// The character-set converter's two numberings of encodings, shared by the
// converter and the encoding registry.
#pragma once

#include <cstdint>

typedef uint32_t NSStringEncoding;
typedef uint32_t CFStringEncoding;

// The CFStringEncoding value that names no encoding.
constexpr CFStringEncoding kCFStringEncodingInvalidId = 0xFFFFFFFFu;
