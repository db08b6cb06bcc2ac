#!/usr/bin/env bash
# Writes the document fixtures from source.md with Debian's pandoc
# (apt-get install pandoc). The tests compare the text read from each with
# expected.txt; they do not need pandoc.
set -euo pipefail
cd "$(dirname "$0")"
for format in rtf html odt docx epub fb2; do
  pandoc --standalone source.md --output "doc.$format"
done
