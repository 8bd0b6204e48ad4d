#!/usr/bin/env python3
"""The cases that matter for the UTF-8 programs, one row each, both ways.

Each row of ROUND is a UTF-8 text of a script, the Roman that
utf8_to_roman writes for it (also for its NFD form), and the UTF-8 that
roman_to_utf8 --script writes for that Roman. TO_UTF8 holds Roman that
does not come from a UTF-8 text (codes a script has no letter for, the
mends of roman_to_iscii), BYTES the bytes that are not valid UTF-8. Every
expected value was read off ICU's converter and checked by hand; where the
programs decide otherwise than ICU the row says so.

By default the rows are checked against the reference (reference.py, in
process); with --utf8-to-roman and --roman-to-utf8 against the programs,
one run per row, each row a whole input without a newline. Given one of the
two programs alone, the rows check that program's direction only.

Exit status: 0 pass, 1 a fault, 77 skipped (uconv missing outside CI).
"""

import argparse
import os
import re
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import iscii_icu as I  # noqa: E402
from reference import split_text  # noqa: E402

SKIP = 77

# (script, UTF-8, Roman, UTF-8 back, what the row shows)
ROUND = [
    ("deva", "नमस्ते", "namaswe", "नमस्ते", "plain text"),
    ("deva", "\u0915\u093c", "kZa", "\u0915\u093c", "nukta: KA and nukta, NFC keeps it decomposed"),
    ("deva", "\u0958", "kZa", "\u0915\u093c", "precomposed QA (a composition exclusion) reads alike"),
    ("deva", "\u0929", "nYa", "\u0929", "NNNA: ISCII 0xC7, NFC composes NA and nukta"),
    ("deva", "\u0928\u093c", "nYa", "\u0929", "NA and nukta read as NNNA"),
    ("deva", "\u095f", "yYa", "\u092f\u093c", "YYA: ISCII 0xCE; written back in NFC"),
    ("deva", "\u092f\u093c", "yYa", "\u092f\u093c", "YA and nukta read as YYA (composed for reading, not by NFC)"),
    ("deva", "\u0931", "rYa", "\u0931", "RRA"),
    ("deva", "\u0934", "lYYa", "\u0934", "LLLA"),
    ("deva", "\u0915\u094d\u093c", "kZ", "\u0915\u093c\u094d", "virama before nukta: read in canonical order"),
    ("deva", "\u0928\u094d\u093c", "nY", "\u0929\u094d", "NA, virama, nukta: canonical order, then NNNA"),
    ("taml", "\u0ba8\u093c", "nZa", "\u0ba8\u093c",
     "Tamil NA and a nukta (the Devanagari one: Tamil has none): two letters, not NNNA"),
    ("mlym", "\u0d2f\u093c", "yZa", "\u0d2f\u093c", "Malayalam YA and the Devanagari nukta: not YYA"),
    ("deva", "क।", "ka।", "क।", "danda copied"),
    ("deva", "॥", "॥", "॥", "double danda copied"),
    ("deva", "१२", "१२", "१२", "digits copied"),
    ("deva", "ॐ", "ॐ", "ॐ", "OM copied (ICU's 0xA1 0xE9 is written 'zZ', which does not come back)"),
    ("deva", "कऽ", "kaऽ", "कऽ", "avagraha copied (ICU's 0xEA 0xE9)"),
    ("deva", "क्\u200dष", "k\u200dRa", "क्\u200dष", "ZWJ after virama kept (ICU: 0xE8 0xE9)"),
    ("deva", "क्\u200cष", "k\u200cRa", "क्\u200cष", "ZWNJ after virama kept (ICU: 0xE8 0xE8)"),
    ("deva", "क\u200d", "ka\u200d", "क\u200d", "ZWJ elsewhere kept (ICU: 0xD9)"),
    ("deva", "\u0904", "\u0904", "\u0904", "short A copied (ICU's 0xA4 0xE0 is written 'aeV')"),
    ("deva", "\u0960", "Q", "Q", "vocalic RR: 'Q', by design not back"),
    ("deva", "\u090c", "L", "L", "vocalic L: 'L', by design not back"),
    ("deva", "\u0961", "\u0961", "\u0961", "vocalic LL copied (ICU's 0xA7 0xE9 is written 'IZ')"),
    ("deva", "\u0915\u0962", "kL", "\u0915\u094dL", "sign vocalic L: 'L', by design not back"),
    ("deva", "\u0915\u0945", "kEY", "\u0915\u0945", "candra E sign"),
    ("deva", "\u0915\u0949", "kOY", "\u0915\u0949", "candra O sign"),
    ("deva", "\u0915\u0951", "ka\u0951", "\u0915\u0951", "udatta copied (ICU has no code)"),
    ("deva", "\u0952", "\u0952", "\u0952", "anudatta copied (ICU's 0xF0 0xB8)"),
    ("deva", "\u0970", "\u0970", "\u0970", "abbreviation sign copied (ICU's 0xF0 0xBF)"),
    ("deva", "\u0972", "\u0972", "\u0972", "candra A copied (ICU has no code)"),
    ("deva", "hello", "@hello", "hello", "ASCII letters: an '@' word"),
    ("deva", "\u00e9", "\u00e9", "\u00e9", "outside the blocks: copied"),
    ("deva", "e\u0301", "@e\u0301", "e\u0301", "outside the blocks: copied as it is, not normalised"),
    ("deva", "a\ufeffb", "@a\ufeff@b", "a\ufeffb", "BOM in the middle copied (ICU drops it)"),
    ("deva", "a\u00adb", "@a\u00ad@b", "a\u00adb", "soft hyphen copied (ICU drops it)"),
    ("deva", "\u093e", "A", "\u0906", "a vowel sign after no consonant: the vowel, by design"),
    ("deva", "क\u200d\u093e", "ka\u200d\u093e", "क\u200d\u093e", "a vowel sign after a copied character: copied with it"),
    ("deva", "\u097b\u093e\u0902", "\u097b\u093e\u0902", "\u097b\u093e\u0902",
     "a letter without a code keeps its signs (GGA, sign AA, anusvara)"),
    ("beng", "\u0995\u09cb", "ko", "\u0995\u09cb", "two-part O sign, composed"),
    ("beng", "\u0995\u09c7\u09be", "ko", "\u0995\u09cb", "two-part O sign, decomposed, reads alike"),
    ("beng", "\u0995\u09cc", "kO", "\u0995\u09cc", "two-part AU sign, composed"),
    ("beng", "\u0995\u09c7\u09d7", "kO", "\u0995\u09cc", "AU decomposed (ICU cannot encode the AU length mark)"),
    ("beng", "\u09af\u09bc", "yYa", "\u09af\u09bc", "YYA as NFC writes it reads as 0xCE"),
    ("beng", "\u09df", "yYa", "\u09af\u09bc", "precomposed YYA"),
    ("beng", "\u09a1\u09bc", "dZa", "\u09a1\u09bc", "RRA (DDA and nukta)"),
    ("beng", "\u09dc", "dZa", "\u09a1\u09bc", "precomposed RRA"),
    ("beng", "\u09dd", "DZa", "\u09a2\u09bc", "precomposed RHA"),
    ("beng", "উৎসব", "uৎsaba", "উৎসব", "khanda ta copied (ICU has no code)"),
    ("beng", "\u09f0", "\u09f0", "\u09f0", "Assamese RA copied (ICU has no code)"),
    ("beng", "\u09f1", "\u09f1", "\u09f1", "Assamese WA copied (ICU has no code)"),
    ("beng", "\u09f0\u09be\u099c\u09cd\u09af", "\u09f0\u09bejya", "\u09f0\u09be\u099c\u09cd\u09af",
     "Assamese RA keeps its vowel sign"),
    ("beng", "\u09f0\u09cd", "\u09f0\u09cd", "\u09f0\u09cd", "Assamese RA keeps its virama"),
    ("beng", "বাংলা।", "bAMlA।", "বাংলা।", "danda after Bengali copied (ICU rejects it there)"),
    ("beng", "১২", "১২", "১২", "Bengali digits copied"),
    ("beng", "\u09bd", "\u09bd", "\u09bd", "Bengali avagraha copied"),
    ("guru", "ਪੱਕਾ", "pakkA", "ਪੱਕਾ", "addak before a consonant: the consonant doubled"),
    ("guru", "\u0a71\u0a32", "\u0a71la", "\u0a71\u0a32", "addak before LA copied (ICU drops it)"),
    ("guru", "\u0a15\u0a71", "ka\u0a71", "\u0a15\u0a71", "addak at the end copied (ICU drops it)"),
    ("guru", "\u0a15\u0a70", "kaM", "\u0a15\u0a70", "tippi after a consonant"),
    ("guru", "\u0a15\u0a3e\u0a02", "kAM", "\u0a15\u0a3e\u0a02", "bindi after the sign AA"),
    ("guru", "\u0a15\u0a02", "kaM", "\u0a15\u0a70", "bindi after a consonant comes back as tippi (ICU's rule)"),
    ("guru", "\u0a32\u0a70", "laM", "\u0a32\u0a02", "tippi after LA comes back as bindi (ICU's rule)"),
    ("guru", "\u0a38\u0a3c", "Sa", "\u0a38\u0a3c", "SHA as NFC writes it reads as 0xD5"),
    ("guru", "\u0a36", "Sa", "\u0a38\u0a3c", "precomposed SHA"),
    ("guru", "\u0a32\u0a3c", "lYa", "\u0a32\u0a3c", "LLA as NFC writes it reads as 0xD2"),
    ("guru", "\u0a59", "KZa", "\u0a16\u0a3c", "precomposed KHHA"),
    ("guru", "\u0a15\u0a4d\u0a15", "kka", "\u0a71\u0a15", "consonant, virama, same consonant come back as addak"),
    ("guru", "\u0a5c", "dZa", "\u0a5c", "RRA"),
    ("guru", "\u0a5c\u0a4d\u0a39", "dZha", "\u0a5c\u0a4d\u0a39", "RRA, virama, HA"),
    ("guru", "\u0a71\u0a1c\u0a3c", "jjZa", "\u0a71\u0a1c\u0a3c", "addak before ZA (ICU writes ੱਜਜ਼ back; one JA)"),
    ("guru", "\u0a71\u0a16\u0a3c", "KKZa", "\u0a71\u0a16\u0a3c", "addak before KHHA"),
    ("guru", "\u0a74", "\u0a74", "\u0a74", "ek onkar copied"),
    ("guru", "\u0a72\u0a40", "\u0a72\u0a40", "\u0a72\u0a40", "IRI and a vowel sign: both copied"),
    ("gujr", "ગુજરાતી", "gujarAwI", "ગુજરાતી", "plain text"),
    ("gujr", "\u0a95\u0abc", "kZa", "\u0a95\u0abc", "Gujarati nukta (ICU has no code): as 0xE9, written back"),
    ("gujr", "\u0ad0", "\u0ad0", "\u0ad0", "Gujarati OM copied"),
    ("gujr", "\u0a8c", "L", "L", "Gujarati vocalic L (ICU has no code): 'L'"),
    ("gujr", "\u0ae1", "\u0ae1", "\u0ae1", "Gujarati vocalic LL copied"),
    ("orya", "ଓଡ଼ିଆ", "odZiA", "ଓଡ଼ିଆ", "plain text with nukta"),
    ("orya", "\u0b15\u0b47\u0b3e", "ko", "\u0b15\u0b4b", "two-part O sign, decomposed"),
    ("orya", "\u0b15\u0b47\u0b56", "kE", "\u0b15\u0b48", "two-part AI sign, decomposed"),
    ("orya", "\u0b5c", "dZa", "\u0b21\u0b3c", "precomposed RRA (ICU cannot encode it, its decomposition it can)"),
    ("orya", "\u0b5f", "yYa", "\u0b5f", "Oriya YYA (no decomposition): 0xCE"),
    ("orya", "\u0b2f\u0b3c", "yZa", "\u0b2f\u0b3c", "Oriya YA and nukta is not YYA"),
    ("orya", "\u0b71", "\u0b71", "\u0b71", "Oriya WA copied"),
    ("taml", "தமிழ்", "wamilYY", "தமிழ்", "plain text, LLLA"),
    ("taml", "\u0b83", "H", "\u0b83", "aytham: ICU's visarga code 0xA3"),
    ("taml", "\u0b95\u0bc6\u0bbe", "koV", "\u0b95\u0bca", "two-part O sign, decomposed"),
    ("taml", "\u0b95\u0bc6\u0bd7", "kO", "\u0b95\u0bcc", "two-part AU sign, decomposed"),
    ("taml", "\u0b92\u0bd7", "O", "\u0b94", "letter AU, decomposed"),
    ("taml", "\u0bb6", "Sa", "\u0bb6", "Tamil SHA (ICU has no code): as 0xD5, written back"),
    ("taml", "\u0bd0", "\u0bd0", "\u0bd0", "Tamil OM copied"),
    ("telu", "తెలుగు", "weVlugu", "తెలుగు", "plain text, short E"),
    ("telu", "\u0c01", "z", "\u0c01", "Telugu candrabindu (ICU has no code): as 0xA1, written back"),
    ("telu", "\u0c15\u0c46\u0c56", "kE", "\u0c15\u0c48", "two-part AI sign, decomposed"),
    ("telu", "\u0c34", "lYYa", "\u0c34", "Telugu LLLA (ICU has no code): as 0xD3"),
    ("telu", "\u0c15\u0c3c", "kZa", "\u0c15\u0c3c", "Telugu nukta (ICU has no code): as 0xE9"),
    ("telu", "\u0c58", "\u0c58", "\u0c58", "Telugu TSA copied"),
    ("telu", "\u0c58\u0c3e", "\u0c58\u0c3e", "\u0c58\u0c3e", "Telugu TSA keeps its vowel sign"),
    ("knda", "ಕನ್ನಡ", "kannada", "ಕನ್ನಡ", "plain text"),
    ("knda", "\u0cb1", "rYa", "\u0cb1", "Kannada RRA (ICU has no code): as 0xD0"),
    ("knda", "\u0c95\u0cc6\u0cc2\u0cd5", "ko", "\u0c95\u0ccb", "three-part OO sign, decomposed"),
    ("knda", "\u0c95\u0cbf\u0cd5", "kI", "\u0c95\u0cc0", "two-part II sign, decomposed"),
    ("knda", "\u0cde", "\u0cde", "\u0cde", "Kannada LLLA (named FA) copied: read as FA it would not come back"),
    ("knda", "\u0c95\u0cbc", "kZa", "\u0c95\u0cbc", "Kannada nukta (ICU has no code): as 0xE9"),
    ("mlym", "മലയാളം", "malayAlYaM", "മലയാളം", "plain text"),
    ("mlym", "\u0d7b", "\u0d7b", "\u0d7b", "chillu N copied"),
    ("mlym", "\u0d28\u0d4d\u200d", "n\u200d", "\u0d28\u0d4d\u200d", "chillu as NA, virama, ZWJ"),
    ("mlym", "\u0d29", "nYa", "\u0d29", "Malayalam NNNA (ICU has no code): as 0xC7"),
    ("mlym", "\u0d15\u0d46\u0d3e", "koV", "\u0d15\u0d4a", "two-part O sign, decomposed"),
    ("mlym", "\u0d15\u0d46\u0d57", "kO", "\u0d15\u0d4c", "two-part AU sign, decomposed"),
    ("mlym", "\u0d15\u0d57", "ka\u0d57", "\u0d15\u0d57", "AU length mark alone copied (ICU has no code)"),
]

# (script, Roman, UTF-8, what the row shows)
TO_UTF8 = [
    ("deva", "k", "\u0915\u094d", "a consonant pending at the end of input: halant"),
    ("deva", "kZ", "\u0915\u093c\u094d", "nukta, then the closing halant"),
    ("deva", "nZa", "\u0929", "NA and nukta written as NNNA (NFC)"),
    ("deva", "@word", "word", "'@' word"),
    ("deva", "k@abc", "\u0915\u094dabc", "'@' word after a pending consonant: halant first"),
    ("deva", "50%", "50%", "'%' copied"),
    ("deva", "ka।", "क।", "UTF-8 in the Roman copied"),
    ("deva", "k।", "क्।", "UTF-8 after a pending consonant: halant first"),
    ("deva", "kAV", "\u0915\u200d", "'AV' is 0xD9: ZWJ"),
    ("taml", "Ka", "\u0916", "a code Tamil has no letter for: the Devanagari letter"),
    ("taml", "kZa", "\u0b95\u093c", "nukta in Tamil: the Devanagari nukta"),
    ("taml", "kaz", "\u0b95\u0901", "candrabindu in Tamil: the Devanagari candrabindu"),
    ("telu", "z", "\u0c01", "candrabindu in Telugu: Telugu's own (ICU has none)"),
    ("gujr", "kZa", "\u0a95\u0abc", "nukta in Gujarati: Gujarati's own (ICU has none)"),
    ("knda", "kZa", "\u0c95\u0cbc", "nukta in Kannada: Kannada's own (ICU has none)"),
    ("mlym", "nYa", "\u0d29", "NNNA in Malayalam: Malayalam's own (ICU has none)"),
    ("beng", "lYa", "\u0933", "LLA in Bengali: the Devanagari letter"),
    ("guru", "k", "\u0a15\u0a4d", "a Gurmukhi consonant at the end of input keeps its halant (ICU drops it)"),
    ("guru", "kaM", "\u0a15\u0a70", "tippi after a consonant"),
    ("guru", "kAM", "\u0a15\u0a3e\u0a02", "bindi after the sign AA"),
    ("guru", "kka", "\u0a71\u0a15", "a doubled consonant: addak"),
    ("guru", "lla", "\u0a32\u0a4d\u0a32", "LA doubled: no addak (ICU)"),
    ("guru", "jjZa", "\u0a71\u0a1c\u0a3c", "addak before ZA: one JA (ICU writes two)"),
    ("guru", "DZa", "\u0a5c\u0a4d\u0a39", "DDHA and nukta: ICU's RRA, virama, HA"),
    ("guru", "DZaM", "\u0a5c\u0a4d\u0a39\u0a02", "the anusvara after a pair is bindi, even after its HA"),
    ("guru", "kOYYYYYYYYYYdaM", "\u0a15\u0a70\u0a02",
     "0xF0 0xBF writes tippi; the anusvara after it is bindi, whatever its DDA would call for"),
]

# (script, bytes in, expected bytes, what); utf8_to_roman when the script is
# None, else roman_to_utf8 --script
BYTES = [
    (None, "\u09b8\u0a3c".encode(), b"sZa", "Bengali SA and the Gurmukhi nukta: not SHA, as in Gurmukhi"),
    (None, "\u0928\u09bc".encode(), b"nZa", "Devanagari NA and the Bengali nukta: not NNNA"),
    (None, b"\x80", b"\x80", "a stray continuation byte"),
    (None, b"\xe0\xa4", b"\xe0\xa4", "a truncated sequence at the end of input"),
    (None, b"\xe0\xa4\x95\xe0", b"ka\xe0", "a letter, then a truncated sequence at the end"),
    (None, b"\xe0\xa4k", b"\xe0\xa4@k", "a truncated sequence before ASCII"),
    # A sequence cut short is its bytes copied one by one, whatever the lead
    # byte and wherever it stops: before ASCII, a blank, a letter, a sign
    # (copied with it, as after any copied character), a further cut, the end.
    (None, b"\xe0\xa4 ", b"\xe0\xa4 ", "a truncated sequence before a blank"),
    (None, b"\xe0\xa4\xe0\xa4\x95", b"\xe0\xa4ka", "a truncated sequence before a letter"),
    (None, b"\xe0\xa4\xe0\xa4\xbe", b"\xe0\xa4\xe0\xa4\xbe", "a vowel sign after a truncated sequence: copied with it"),
    (None, b"\xe0\xa4\xbf\xe0\xa4\xe0\xa4\xbe", b"i\xe0\xa4\xe0\xa4\xbe", "a truncated sequence after a vowel, a sign after it"),
    (None, b"\xe0\xa4\xa8\xe0\xa4\xe0\xa4\xbc", b"na\xe0\xa4\xe0\xa4\xbc", "NA, a truncated sequence, the nukta: no NNNA"),
    (None, b"\xe0\xa4\xe0\xa4", b"\xe0\xa4\xe0\xa4", "two truncated sequences"),
    (None, b"\xe1\x80k", b"\xe1\x80@k", "a truncated three-byte sequence before ASCII"),
    (None, b"\xed\x9f\xe0\xa4\xbe", b"\xed\x9f\xe0\xa4\xbe", "a truncated sequence of ED, a sign after it"),
    (None, b"\xee\x80\xe0\xa5\x8d", b"\xee\x80\xe0\xa5\x8d", "a truncated sequence, a virama after it"),
    (None, b"\xf0\x9f", b"\xf0\x9f", "two bytes of a four-byte sequence at the end"),
    (None, b"\xf0\x9f\x98k", b"\xf0\x9f\x98@k", "three bytes of a four-byte sequence before ASCII"),
    (None, b"\xf1\x80\x80\xe0\xa4\xbe", b"\xf1\x80\x80\xe0\xa4\xbe", "three bytes of F1, a sign after them"),
    (None, b"\xf3\xbf", b"\xf3\xbf", "two bytes of F3 at the end"),
    (None, b"\xf4\x8f\xbf ", b"\xf4\x8f\xbf ", "three bytes of F4 before a blank"),
    (None, b"\xc0\xaf", b"\xc0\xaf", "an overlong form"),
    (None, b"\xed\xa0\x80", b"\xed\xa0\x80", "a surrogate"),
    (None, b"\xf4\x90\x80\x80", b"\xf4\x90\x80\x80", "above U+10FFFF"),
    (None, b"\xe0\xa4\x95\x80\xe0\xa4\xbe", b"ka\x80\xe0\xa4\xbe", "a vowel sign after an invalid byte: copied with it"),
    (None, b"\xe0\xa4\x95\xe0\xa5\x8d\n\xe0\xa4\x95", b"k\nka", "lines"),
    ("deva", b"k\x80", b"\xe0\xa4\x95\xe0\xa5\x8d\x80", "an invalid byte after a pending consonant"),
    ("deva", b"ka\xff", b"\xe0\xa4\x95\xff", "an invalid byte copied"),
    ("deva", b"k\nk", "क्\nक्".encode(), "a pending consonant at the end of each line"),
    # Runs that roman_to_utf8 copies as tokens (up to 63 bytes) and by
    # themselves (64 and more), and letters whose marks count to the codes
    # that carry copied runs between its scanners (0xFE, 0xFF).
    ("deva", b"k" + "।".encode() * 22 + b"a", "क्".encode() + "।".encode() * 22 + "अ".encode(),
     "a run of 66 bytes after a pending consonant: halant first"),
    ("deva", b"kaM" + b"\xaa" * 63 + b"k", "कं".encode() + b"\xaa" * 63 + "क्".encode(),
     "a run of 63 bytes, a consonant pending at the end"),
    ("deva", b"a" + b"Y" * 91, "\ufffd".encode(), "marks that count to 0xFF: the code alone, U+FFFD"),
    ("deva", b"k" + b"Y" * 75 + b"\xc3\xa9", "\ufffd\u094d\u00e9".encode(),
     "marks that count to 0xFE, then a run: the halant between"),
    ("deva", b"\xff\xfe\xffk", b"\xff\xfe\xff" + "क्".encode(), "bytes 0xFE and 0xFF copied"),
    ("guru", b"kka" + "।".encode() + b"M", "ੱਕ।ਂ".encode(), "addak before a run, bindi after it"),
    ("guru", b"kaM" + "।".encode() * 22 + b"kaM", "ਕੰ".encode() + "।".encode() * 22 + "ਕੰ".encode(),
     "tippi before and after a run of 66 bytes"),
]


class InProcess:
    def __init__(self, iscii_to_roman, roman_to_iscii):
        import reference as R
        self.ref = R.Reference(iscii_to_roman, roman_to_iscii)

    def to_roman(self, data):
        return self.ref.to_roman_text(data)

    def to_utf8(self, data, script):
        return self.ref.to_utf8_text(data, script)


class Model(InProcess):
    def __init__(self, iscii_to_roman, roman_to_iscii):
        import table_model
        super().__init__(iscii_to_roman, roman_to_iscii)
        self.model = table_model.TableModel(iscii_to_roman, roman_to_iscii, self.ref.t)

    def to_roman(self, data):
        lines, end = split_text(data)
        return b"\n".join(self.model.to_roman(lines)) + end

    def to_utf8(self, data, script):
        lines, end = split_text(data)
        return b"\n".join(self.model.to_utf8(lines, script)) + end


class Programs:
    def __init__(self, utf8_to_roman, roman_to_utf8):
        self.utf8_to_roman, self.roman_to_utf8 = utf8_to_roman, roman_to_utf8
        # A direction whose program is not given is not checked.
        self.checks_roman, self.checks_utf8 = bool(utf8_to_roman), bool(roman_to_utf8)

    @staticmethod
    def run(argv, data):
        r = subprocess.run(argv, input=data, capture_output=True)
        if r.returncode != 0:
            return b"<exit %d: %s>" % (r.returncode, r.stderr.strip())
        return r.stdout

    def to_roman(self, data):
        return self.run([self.utf8_to_roman], data)

    def to_utf8(self, data, script):
        return self.run([self.roman_to_utf8, "--script", script.iso], data)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--iscii-to-roman", default=I.default_program("iscii_to_roman"))
    p.add_argument("--roman-to-iscii", default=I.default_program("roman_to_iscii"))
    p.add_argument("--utf8-to-roman")
    p.add_argument("--roman-to-utf8")
    p.add_argument("--model", action="store_true", help="check table_model.py (the tables alone) instead")
    args = p.parse_args()
    if args.utf8_to_roman or args.roman_to_utf8:
        conv = Programs(args.utf8_to_roman, args.roman_to_utf8)
    else:
        if I.find_uconv() is None:
            if os.environ.get("CI") == "true":
                sys.exit("FAIL: uconv (icu-devtools) is missing; CI installs it from .ci/utf8.packages")
            print("SKIP: uconv (package icu-devtools) is missing")
            return SKIP
        conv = (Model if args.model else InProcess)(args.iscii_to_roman, args.roman_to_iscii)

    faults = []
    checked = [0]
    to_roman_checked = getattr(conv, "checks_roman", True)
    to_utf8_checked = getattr(conv, "checks_utf8", True)

    def expect(what, got, want):
        checked[0] += 1
        if got != want:
            faults.append(f"{what}: got {got.decode('utf-8', 'backslashreplace')!r}, "
                          f"want {want.decode('utf-8', 'backslashreplace')!r}")

    for iso, utf8, roman, back, note in ROUND:
        script = I.script_named(iso)
        u, r, b = utf8.encode(), roman.encode(), back.encode()
        if to_roman_checked:
            expect(f"{iso} {note}: utf8_to_roman {I.cps(utf8)}", conv.to_roman(u), r)
            # Canonically equivalent: the same Roman. (NFD of the blocks only:
            # what lies outside them is copied as it is.)
            d = re.sub("[\u0900-\u0d7f]+", lambda m: unicodedata.normalize("NFD", m.group(0)), utf8)
            if d != utf8:
                expect(f"{iso} {note}: utf8_to_roman NFD {I.cps(d)}", conv.to_roman(d.encode()), r)
        if to_utf8_checked:
            expect(f"{iso} {note}: roman_to_utf8 {roman!r}", conv.to_utf8(r, script), b)
    for iso, roman, utf8, note in TO_UTF8:
        if to_utf8_checked:
            expect(f"{iso} {note}: roman_to_utf8 {roman!r}",
                   conv.to_utf8(roman.encode(), I.script_named(iso)), utf8.encode())
    for iso, data, want, note in BYTES:
        if iso is None and to_roman_checked:
            expect(f"{note}: utf8_to_roman {data!r}", conv.to_roman(data), want)
        elif iso is not None and to_utf8_checked:
            expect(f"{iso} {note}: roman_to_utf8 {data!r}", conv.to_utf8(data, I.script_named(iso)), want)
    for f in faults:
        print("FAIL: " + f)
    total = len(ROUND) + len(TO_UTF8) + len(BYTES)
    directions = " and ".join(d for d, on in (("utf8_to_roman", to_roman_checked),
                                              ("roman_to_utf8", to_utf8_checked)) if on)
    print(f"{checked[0] - len(faults)} of {checked[0]} checks as expected, {directions}, over {total} cases "
          f"({len(ROUND)} both ways, {len(TO_UTF8)} Roman, {len(BYTES)} bytes)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
