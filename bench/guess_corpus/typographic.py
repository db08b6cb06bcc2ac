#!/usr/bin/env python3
"""Makes the typographic copies of the corpus texts.

The corpus texts hold ASCII punctuation only, so that every candidate
encoding of a group can hold them. Text written today mostly uses the
typographic forms, and in UTF-8 those are sequences of two or three bytes of
0x80 and above (E2 80 xx for quotes, dashes and the ellipsis) that an 8-bit
encoding may take for letters. Each <lang>.txt gets a copy <lang>-typo.txt
in which:

- double quotes become the language's quotation marks (alternately opening
  and closing within a sample), with no-break spaces inside the French ones;
- an apostrophe between letters becomes U+2019, other single quotes U+2018
  and U+2019 in turn;
- " - " becomes an en dash, "..." an ellipsis;
- in each sample the first ", " becomes a spaced em dash and the final full
  stop an ellipsis, so that every sample holds some.

    python3 bench/guess_corpus/typographic.py bench/guess_corpus
"""
import os
import re
import sys

LANGS = ["cs", "sk", "da", "sv", "de", "fr", "es", "pt", "ru", "en"]
QUOTES = {
    "cs": ("\u201e", "\u201c"), "sk": ("\u201e", "\u201c"), "de": ("\u201e", "\u201c"),
    "da": ("\u00bb", "\u00ab"), "sv": ("\u201d", "\u201d"), "fr": ("\u00ab", "\u00bb"),
    "es": ("\u00ab", "\u00bb"), "pt": ("\u201c", "\u201d"), "ru": ("\u00ab", "\u00bb"),
    "en": ("\u201c", "\u201d"),
}


def alternate(text, pattern, opening, closing):
    state = {"open": True}

    def swap(match):
        mark = opening if state["open"] else closing
        state["open"] = not state["open"]
        return mark

    return re.sub(pattern, swap, text)


def typographic(lang, sample):
    opening, closing = QUOTES[lang]
    if lang == "fr":
        # Guillemets with a no-break space inside, whether or not a space was there.
        sample = alternate(sample, r'"', "\u00ab\u00a0", "\u00a0\u00bb")
        sample = re.sub("\u00ab\u00a0 ", "\u00ab\u00a0", sample)
        sample = re.sub(" \u00a0\u00bb", "\u00a0\u00bb", sample)
    else:
        sample = alternate(sample, r'"', opening, closing)
    sample = re.sub(r"(?<=\w)'(?=\w)", "\u2019", sample)
    sample = alternate(sample, r"'", "\u2018", "\u2019")
    sample = sample.replace(" - ", " \u2013 ").replace("...", "\u2026")
    sample = sample.replace(", ", " \u2014 ", 1)
    if sample.endswith("."):
        sample = sample[:-1] + "\u2026"
    return sample


def main(folder):
    for lang in LANGS:
        with open(os.path.join(folder, f"{lang}.txt"), encoding="utf-8") as f:
            samples = f.read().rstrip("\n").split("\n%%\n")
        copies = [typographic(lang, s) for s in samples]
        with open(os.path.join(folder, f"{lang}-typo.txt"), "w", encoding="utf-8") as f:
            f.write("\n%%\n".join(copies) + "\n")
        print(lang, len(copies), "samples")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(__file__))
