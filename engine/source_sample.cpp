#include "engine/source_sample.h"

#include <algorithm>

#include "engine/sampling.h"

int readSample(FILE* doc, VLXType type0, SourceSample& sample) {
  sample.docSampleLength = sizeof sample.docSampleBuffer;
  if (type0 == VLXTypeDatabase)
    return docSample(doc, &sample.dbHeader, &sample.docHeader, sample.docSampleBuffer, &sample.docSampleLength,
                     &sample.charsReadForSample);
  return txtSample(doc, sample.docSampleBuffer, &sample.docSampleLength);
}

uint32_t strippedASCIILength(VLXType type0, const SourceSample& sample, uint64_t filesize) {
  if (type0 != VLXTypeDatabase) return 0;
  const uint64_t textsize = sample.docHeader.length;
  // An uncompressed text, or one that announces no length, is taken as stored.
  if (sample.docHeader.version == 1 || textsize == 0) return sample.charsReadForSample;
  // The same order of operations as always, in 64 bits so that files over
  // 45 MB do not wrap around.
  const uint64_t stripped = sample.charsReadForSample * ((filesize * 95) / textsize) / 100;
  return static_cast<uint32_t>(std::min<uint64_t>(stripped, UINT32_MAX));
}

VLXEnc guessEncoding(EncGuesser& guesser, const SourceSample& sample, VLXType type0, uint64_t filesize,
                     int32_t* probIndex) {
  return guesser.encodingOfString(sample.docSampleBuffer, sample.docSampleLength,
                                  strippedASCIILength(type0, sample, filesize), probIndex);
}
