"""Reads and rewrites Korvane's saved state inside a qtractor session (.qtr).

qtractor keeps an LV2 plug-in's state as base64 of a 4-byte big-endian length and the zlib-packed
Turtle text; Korvane's own state is the StateString in that text (JUCE's base64 of its chunk)."""
import base64
import re
import sys
import os
import zlib

import measure

CFG = re.compile(r'(<config (?:type="urn:qtractor:state#type" key="urn:qtractor:state#key"'
                 r'|key="urn:qtractor:state#key" type="urn:qtractor:state#type")>)(.*?)(</config>)', re.S)
SS = re.compile(r'(<https://velmoralab.com/plugins/korvane:StateString> ")([^"]*)(")')


def _turtle(text):
    m = CFG.search(text)
    if not m:
        raise SystemExit("no Korvane state in the session")
    raw = base64.b64decode("".join(m.group(2).split()))
    return m, zlib.decompress(raw[4:]).decode()


def read_chunk(path):
    with open(path) as f:
        _, ttl = _turtle(f.read())
    return measure.juce_b64_decode(SS.search(ttl).group(2))


def patch(path, settings):
    """Rewrites Korvane's settings (name -> value text) in the session file in place."""
    with open(path) as f:
        text = f.read()
    m, ttl = _turtle(text)
    s = SS.search(ttl)
    chunk = measure.chunk_with_settings(measure.juce_b64_decode(s.group(2)), settings)
    ttl = ttl[:s.start(2)] + measure.juce_b64_encode(chunk) + ttl[s.end(2):]
    body = ttl.encode()
    raw = len(body).to_bytes(4, "big") + zlib.compress(body)
    text = text[:m.start(2)] + base64.b64encode(raw).decode() + text[m.end(2):]
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


if __name__ == "__main__":
    print(read_chunk(sys.argv[1])[8:].split(b"\0")[0].decode())
