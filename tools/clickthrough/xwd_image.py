# Reads an X window dump (ZPixmap, 32 bits per pixel) for the click-through checks:
#   xwd_image.py DUMP png OUT.png      the dump as a PNG
#   xwd_image.py DUMP px X Y           the pixel at X, Y as rrggbb
#   xwd_image.py DUMP find-band X      the first row whose pixel at X is the editor's orange band
#   xwd_image.py near RRGGBB RRGGBB TOLERANCE   exit status 0 when every channel is within it
import struct, sys, zlib

def read_xwd(path):
    data = open(path, 'rb').read()
    (header_size, version, fmt, depth, width, height, xoffset, byte_order, bitmap_unit, bitmap_bit_order,
     bitmap_pad, bits_per_pixel, bytes_per_line, visual_class, red_mask, green_mask, blue_mask, bits_per_rgb,
     colormap_entries, ncolors) = struct.unpack('>20I', data[:80])
    offset = header_size + ncolors * 12
    pixels = data[offset:]
    rows = []
    for y in range(height):
        row = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
        out = bytearray()
        for x in range(width):
            p = row[x * 4:x * 4 + 4]
            v = struct.unpack('<I' if byte_order == 0 else '>I', p)[0]
            out += bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255))
        rows.append(bytes(out))
    return width, height, rows

def write_png(path, width, height, rows):
    raw = b''.join(b'\x00' + r for r in rows)
    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
    open(path, 'wb').write(png)

def near(a, b, tolerance):
    return all(abs(int(a[i:i + 2], 16) - int(b[i:i + 2], 16)) <= tolerance for i in (0, 2, 4))

if __name__ == '__main__':
    if sys.argv[1] == 'near':
        sys.exit(0 if near(sys.argv[2], sys.argv[3], int(sys.argv[4])) else 1)
    w, h, rows = read_xwd(sys.argv[1])
    pixel = lambda x, y: '%02x%02x%02x' % tuple(rows[y][x * 3:x * 3 + 3])
    if sys.argv[2] == 'png':
        write_png(sys.argv[3], w, h, rows)
    elif sys.argv[2] == 'px':
        print(pixel(int(sys.argv[3]), int(sys.argv[4])))
    elif sys.argv[2] == 'find-band':
        x = int(sys.argv[3])
        # the band is 0.08 of the editor's height: at least ten rows of orange in a row
        band = lambda y: all(near(pixel(x, y + i), 'ff3500', 30) for i in range(10))
        print(next((y for y in range(h - 10) if band(y)), 0))
