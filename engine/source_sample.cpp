/*
 * Fills a SourceSample by handing its buffer and counters to docSample for a database, or to
 * txtSample for any other type.
 */
#include "engine/source_sample.h"

#include "engine/sampling.h"

int readSample(FILE* doc, VLXType type0, SourceSample& sample) {
  // The samplers take this length as the buffer's capacity, so it is reset before each call.
  sample.docSampleLength = sizeof sample.docSampleBuffer;
  if (type0 == VLXTypeDatabase)
    return docSample(doc, &sample.dbHeader, &sample.docHeader, sample.docSampleBuffer, &sample.docSampleLength,
                     &sample.charsReadForSample);
  return txtSample(doc, sample.docSampleBuffer, &sample.docSampleLength);
}
