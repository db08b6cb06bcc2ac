// The sample of a source file that the encoding guesser weighs, shared by the
// conversion and the information panel.
#pragma once

#include <cstdint>
#include <cstdio>

#include "encodings/enc_guesser.h"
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
// The bytes passed over before the sample: 0 for a text file; for a database
// the stored bytes gone through, scaled by the compression for a compressed one.
uint32_t strippedASCIILength(VLXType type0, const SourceSample& sample, uint64_t filesize);
// Guesses the sample's encoding; the sureness goes to *probIndex.
VLXEnc guessEncoding(EncGuesser& guesser, const SourceSample& sample, VLXType type0, uint64_t filesize,
                     int32_t* probIndex);
