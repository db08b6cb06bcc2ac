// The sample of a source file that the encoding guesser weighs, shared by the
// conversion, the information panel and the service; docGuessEncoding
// (engine/sampling.h) guesses its encoding.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/doc_format.h"
#include "engine/file_type.h"

struct SourceSample {
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  uint8_t docSampleBuffer[1024] = {};
  uint32_t docSampleLength = 1024;
  uint32_t charsReadForSample = 0;
};

// Samples the open source `doc` of type 1 (headers already in `sample`) or 2.
// Returns 0 or the sampler's error code.
int readSample(FILE* doc, VLXType type0, SourceSample& sample);
