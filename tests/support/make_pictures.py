#!/usr/bin/env python3
"""Writes the picture fixtures of tests/data/pictures (run once; the files are committed).

Every lossless fixture shows the same 21 x 13 test card in the colours its format allows; the
JPEG ones show a 64 x 48 card of 16 x 16 cells, which survives compression. BMP, PNG and GIF are
written here byte by byte so each variant is exactly what its name says; JPEG comes from
ImageMagick. Before writing, the script checks that every pixel a reader should see keeps the
black/white verdict of the test card, so the test's expected pictures hold for all of them.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'pictures')

W, H = 21, 13
WHITE, BLACK, RED, GREEN, BLUE, GREY126, GREY127, BOUNDARY = range(8)
COLOURS = [(255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255),
           (126, 126, 126), (127, 127, 127), (0, 172, 232)]
# The same verdicts in shades of grey.
GREYS = [255, 0, 76, 150, 28, 126, 127, 126]


def dark(colour):
    r, g, b = colour
    luminance = 0.11 * b + 0.59 * g
    luminance += 0.30 * r
    return luminance < 127


def card_class(x, y):
    return (x * 3 + y * 5 + x * y + (x // 4) * (y // 3)) % 8


CARD = [[card_class(x, y) for x in range(W)] for y in range(H)]
ART = [''.join('#' if dark(COLOURS[c]) else '.' for c in row) for row in CARD]


def check(name, decoded):
    """decoded: rows (top first) of (r, g, b) as a reader should see them."""
    art = [''.join('#' if dark(c) else '.' for c in row) for row in decoded]
    if art != ART:
        sys.exit('%s would not show the test card:\n%s' % (name, '\n'.join(art)))


def write(name, data):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)


# ---- BMP -----------------------------------------------------------------------------------

def scale(value, bits):
    top = (1 << bits) - 1
    return (value * 255 + top // 2) // top


def quantise(value, bits):
    return round(value * ((1 << bits) - 1) / 255)


def bmp(pixel_data, width, height, bits, compression=0, palette=b'', header='info',
        masks=b'', top_down=False, colours_used=0):
    if header == 'core':
        info = struct.pack('<IHHHH', 12, width, height, 1, bits)
    else:
        size = {'info': 40, 'v5': 124}[header]
        info = struct.pack('<IiiHHIIiiII', size, width, -height if top_down else height, 1, bits,
                           compression, len(pixel_data), 2835, 2835, colours_used, 0)
        if header == 'v5':
            info += masks + b'\0' * (size - len(info) - len(masks))
            masks = b''
    offset = 14 + len(info) + len(masks) + len(palette)
    head = b'BM' + struct.pack('<IHHI', offset + len(pixel_data), 0, 0, offset)
    return head + info + masks + palette + pixel_data


def pack_bits(values, bits):
    """Numbers of fewer than 8 bits, the first in the high bits of its octet."""
    acc, n, out = 0, 0, bytearray()
    for v in values:
        acc = acc << bits | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


def packed_rows(rows, bits):
    """Rows of numbers, bottom row first, each padded to four octets."""
    out = b''
    for row in rows:
        if bits <= 8:
            line = pack_bits(row, bits)
        else:
            line = b''.join(struct.pack('<I', v)[:bits // 8] for v in row)
        out += line + b'\0' * (-len(line) % 4)
    return out


def palette_bytes(colours, entry=4):
    return b''.join(bytes((b, g, r)) + b'\0' * (entry - 3) for r, g, b in colours)


def bottom_up(rows):
    return rows[::-1]


def make_bmps():
    card = CARD
    mono = [[0 if dark(COLOURS[c]) else 1 for c in row] for row in card]
    check('bmp1', [[((0, 0, 0), (255, 255, 255))[v] for v in row] for row in mono])
    pal = palette_bytes([(0, 0, 0), (255, 255, 255)])
    write('bmp1.bmp', bmp(packed_rows(bottom_up(mono), 1), W, H, 1, palette=pal))
    # Palette entry 0 white: index 1 is black.
    inverted = [[1 - v for v in row] for row in mono]
    pal = palette_bytes([(255, 255, 255), (0, 0, 0)])
    write('bmp1_white_first.bmp', bmp(packed_rows(bottom_up(inverted), 1), W, H, 1, palette=pal))
    write('LOGO.Bmp', bmp(packed_rows(bottom_up(inverted), 1), W, H, 1, palette=pal))

    check('bmp8', [[COLOURS[c] for c in row] for row in card])
    # All 16 entries for 4 bits; only the 8 used for 8 bits (biClrUsed).
    pal16 = palette_bytes(COLOURS + [(90, 90, 90)] * 8)
    write('bmp4.bmp', bmp(packed_rows(bottom_up(card), 4), W, H, 4, palette=pal16))
    write('bmp8.bmp', bmp(packed_rows(bottom_up(card), 8), W, H, 8,
                          palette=palette_bytes(COLOURS), colours_used=8))
    core_pal = palette_bytes(COLOURS + [(0, 0, 0)] * 248, entry=3)
    write('bmp8_core.bmp', bmp(packed_rows(bottom_up(card), 8), W, H, 8, palette=core_pal,
                               header='core'))

    # 16 bits cannot hold the greys next to the boundary: use ones that can.
    colours16 = list(COLOURS)
    colours16[GREY126] = (123, 123, 123)
    colours16[GREY127] = (132, 132, 132)
    colours16[BOUNDARY] = (0, 100, 100)

    def word(colour, red_bits, green_bits, blue_bits):
        r, g, b = colour
        q = quantise(r, red_bits), quantise(g, green_bits), quantise(b, blue_bits)
        return q, q[0] << (green_bits + blue_bits) | q[1] << blue_bits | q[2]

    for name, (rb, gb, bb), compression, masks in (
            ('bmp16.bmp', (5, 5, 5), 0, b''),
            ('bmp16_565.bmp', (5, 6, 5), 3, struct.pack('<III', 0xF800, 0x07E0, 0x001F))):
        check(name, [[tuple(scale(v, bits) for v, bits in
                            zip(word(colours16[c], rb, gb, bb)[0], (rb, gb, bb)))
                      for c in row] for row in card])
        rows = [[word(colours16[c], rb, gb, bb)[1] for c in row] for row in card]
        write(name, bmp(packed_rows(bottom_up(rows), 16), W, H, 16, compression, masks=masks))

    def bgr(c):
        r, g, b = COLOURS[c]
        return b | g << 8 | r << 16

    rows = [[bgr(c) for c in row] for row in card]
    write('bmp24.bmp', bmp(packed_rows(bottom_up(rows), 24), W, H, 24))
    write('bmp24_top_down.bmp', bmp(packed_rows(rows, 24), W, H, 24, top_down=True))
    # Bits 24-31 are unused in a plain 32-bit bitmap, alpha in the version 5 one: neither
    # changes a verdict.
    write('bmp32.bmp', bmp(packed_rows(bottom_up([[v | 0x5A000000 for v in row] for row in rows]),
                                       32), W, H, 32))
    alpha = [[v | ((x * 40) & 0xFF) << 24 for x, v in enumerate(row)] for row in rows]
    masks = struct.pack('<IIII', 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    write('bmp32_v5.bmp', bmp(packed_rows(bottom_up(alpha), 32), W, H, 32, 3, header='v5',
                              masks=masks))

    make_rle(8)
    make_rle(4)

    good = open(os.path.join(OUT, 'bmp24.bmp'), 'rb').read()
    write('broken_truncated.bmp', good[:len(good) // 2])
    write('broken_not_a_bitmap.bmp', b'This is a text file, not a picture.\n')
    # 60000 x 60000 claimed, a few octets given.
    write('broken_huge.bmp', bmp(b'\0' * 64, 60000, 60000, 24))
    write('bmp24_no_extension', good)
    write('broken_empty.bmp', b'')


def make_rle(bits):
    """The card with black as palette entry 0, in encoded runs, absolute runs, a delta and an
    early end of line. The pixels the delta and the early end skip are white on the card, and
    must stay white although entry 0 is black."""
    order = [BLACK, WHITE, RED, GREEN, BLUE, GREY126, GREY127, BOUNDARY]
    index = {c: i for i, c in enumerate(order)}
    rows = bottom_up([[index[c] for c in row] for row in CARD])
    skipped = set()
    data = bytearray()

    def absolute(values):
        if bits == 8:
            body = bytes(values)
        else:
            padded = values + [0] * (len(values) % 2)
            body = bytes(padded[i] << 4 | padded[i + 1] for i in range(0, len(padded), 2))
        return bytes((0, len(values))) + body + b'\0' * (len(body) % 2)

    def runs(values):
        out, i = bytearray(), 0
        while i < len(values):
            j = i
            while j < len(values) and values[j] == values[i]:
                j += 1
            if j - i >= 2:
                v = values[i] if bits == 8 else values[i] << 4 | values[i]
                out += bytes((j - i, v))
                i = j
            else:
                k = i
                while k < len(values) and (k + 1 >= len(values) or values[k + 1] != values[k]):
                    k += 1
                chunk = values[i:k]
                if len(chunk) >= 3:
                    out += absolute(chunk)
                else:
                    for v in chunk:
                        out += bytes((1, v if bits == 8 else v << 4))
                i = k
        return out

    white = index[WHITE]
    for stored, row in enumerate(rows):
        y = H - 1 - stored
        # Skip the longest stretch of white with a delta, and a white tail with an early end.
        end = len(row)
        while end > 0 and row[end - 1] == white:
            end -= 1
        best = (0, 0)
        x = 0
        while x < end:
            if row[x] == white:
                s = x
                while x < end and row[x] == white:
                    x += 1
                if x - s > best[1] - best[0]:
                    best = (s, x)
            else:
                x += 1
        if best[1] - best[0] >= 2:
            delta = bytes((0, 2, best[1] - best[0], 0))
            data += runs(row[:best[0]]) + delta + runs(row[best[1]:end])
            skipped.update((x, y) for x in range(*best))
        else:
            data += runs(row[:end])
        skipped.update((x, y) for x in range(end, len(row)))
        data += b'\0\0'
    data += b'\0\1'
    assert skipped and all(not dark(COLOURS[CARD[y][x]]) for x, y in skipped)
    palette = palette_bytes([COLOURS[c] for c in order])
    name = 'bmp%d_rle.bmp' % bits
    write(name, bmp(bytes(data), W, H, bits, compression=1 if bits == 8 else 2, palette=palette,
                    colours_used=8))
    if bits == 8:
        write('broken_truncated_rle.bmp', bmp(bytes(data[:len(data) // 2]), W, H, 8, 1,
                                             palette=palette, colours_used=8))


# ---- PNG -----------------------------------------------------------------------------------

def chunk(kind, body):
    return (struct.pack('>I', len(body)) + kind + body +
            struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def png(samples, colour_type, depth, palette=None, trns=None, interlaced=False):
    """samples: rows (top first) of tuples of channel values at `depth` bits."""
    def line(values):
        if depth < 8:
            return pack_bits([v[0] for v in values], depth)
        fmt = '>H' if depth == 16 else '>B'
        return b''.join(struct.pack(fmt, s) for v in values for s in v)

    raw = b''
    if interlaced:
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, H, dy):
                values = samples[y][x0::dx]
                if values:
                    raw += b'\0' + line(values)
    else:
        raw = b''.join(b'\0' + line(row) for row in samples)
    out = b'\x89PNG\r\n\x1a\n'
    out += chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, depth, colour_type, 0, 0,
                                      1 if interlaced else 0))
    if palette:
        out += chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    if trns:
        out += chunk(b'tRNS', trns)
    return out + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def make_pngs():
    card = CARD
    rgb = [[COLOURS[c] for c in row] for row in card]
    grey = [[(GREYS[c],) for c in row] for row in card]
    check('png grey', [[(g, g, g) for (g,) in row] for row in grey])
    write('png_palette.png', png([[(c,) for c in row] for row in card], 3, 4, palette=COLOURS,
                                 trns=bytes((255, 0, 0, 128))))
    write('png_grey.png', png(grey, 0, 8))
    write('png_grey1.png', png([[(0 if dark(COLOURS[c]) else 1,) for c in row] for row in card],
                               0, 1))
    write('png_rgb.png', png(rgb, 2, 8))
    write('png_rgba.png', png([[c + ((x * 37) & 0xFF,) for x, c in enumerate(row)] for row in rgb],
                              6, 8))
    # Low octets unlike the high ones: a reader must take the high octet of each sample.
    write('png_rgb16.png', png([[tuple(v << 8 | 0x40 for v in c) for c in row] for row in rgb],
                               2, 16))
    write('png_grey_alpha16.png', png([[(g << 8 | 0x40, (x * 3000) & 0xFFFF)
                                        for x, (g,) in enumerate(row)] for row in grey], 4, 16))
    write('png_interlaced.png', png(rgb, 2, 8, interlaced=True))
    good = open(os.path.join(OUT, 'png_rgb.png'), 'rb').read()
    idat = good.index(b'IDAT')
    write('broken_truncated.png', good[:idat + 40])
    write('broken_png_named.gif', good)


# ---- GIF -----------------------------------------------------------------------------------

def lzw_uncompressed(indices):
    """8-bit LZW codes that never let the table grow past 9-bit codes: a clear code every 254
    pixels keeps every decoder at the same code width."""
    clear, end = 256, 257
    codes = []
    for i, v in enumerate(indices):
        if i % 254 == 0:
            codes.append(clear)
        codes.append(v)
    codes.append(end)
    acc, n, out = 0, 0, bytearray()
    for code in codes:
        acc |= code << n
        n += 9
        while n >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            n -= 8
    if n:
        out.append(acc)
    blocks = b''.join(bytes((len(out[i:i + 255]),)) + out[i:i + 255]
                      for i in range(0, len(out), 255))
    return b'\x08' + blocks + b'\0'


def colour_table(colours):
    return b''.join(bytes(c) for c in colours) + b'\0' * (3 * (256 - len(colours)))


def gif(transparent=None, interlaced=False, local=False):
    order = list(range(H))
    if interlaced:
        order = (list(range(0, H, 8)) + list(range(4, H, 8)) + list(range(2, H, 4)) +
                 list(range(1, H, 2)))
    pixels = [c for y in order for c in CARD[y]]
    table = colour_table(COLOURS)
    # With a local table the global one is all grey: a reader that took it would see no card.
    global_table = colour_table([(200, 200, 200)] * 8) if local else table
    out = b'GIF89a' + struct.pack('<HHBBB', W, H, 0xF7, 0, 0) + global_table
    if transparent is not None:
        out += b'\x21\xF9\x04\x01\0\0' + bytes((transparent,)) + b'\0'
    out += b'\x2C' + struct.pack('<HHHH', 0, 0, W, H)
    out += bytes(((0x87 if local else 0) | (0x40 if interlaced else 0),))
    if local:
        out += table
    return out + lzw_uncompressed(pixels) + b'\x3B'


def make_gifs():
    write('gif.gif', gif())
    write('gif_transparent.gif', gif(transparent=RED))
    write('gif_interlaced_local.gif', gif(interlaced=True, local=True))
    good = gif()
    write('broken_truncated.gif', good[:len(good) - 120])


# ---- JPEG ----------------------------------------------------------------------------------

CELL = 16
CELLS = [[BLACK, WHITE, RED, GREEN],
         [GREEN, BLUE, WHITE, BLACK],
         [(255, 255, 0), BLACK, (60, 60, 60), (200, 200, 200)]]


def cell_colour(c):
    return COLOURS[c] if isinstance(c, int) else c


def make_jpegs():
    w, h = CELL * len(CELLS[0]), CELL * len(CELLS)
    pixels = bytearray()
    for y in range(h):
        for x in range(w):
            pixels += bytes(cell_colour(CELLS[y // CELL][x // CELL]))
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, 'card.ppm')
        with open(source, 'wb') as f:
            f.write(b'P6\n%d %d\n255\n' % (w, h) + bytes(pixels))
        for name, options in (
                ('jpeg_baseline.jpg', ['-sampling-factor', '2x2']),
                ('jpeg_progressive.jpg', ['-sampling-factor', '2x2', '-interlace', 'JPEG']),
                ('jpeg_grey.jpg', ['-colorspace', 'Gray'])):
            subprocess.run(['convert', source, '-strip', '-quality', '95'] + options +
                           [os.path.join(OUT, name)], check=True)
    good = open(os.path.join(OUT, 'jpeg_baseline.jpg'), 'rb').read()
    scan = good.index(b'\xff\xda')
    write('broken_truncated.jpg', good[:scan + (len(good) - scan) // 2])
    write('jpeg_named.jpeg', good)


def main():
    os.makedirs(OUT, exist_ok=True)
    make_bmps()
    make_pngs()
    make_gifs()
    make_jpegs()
    print('\n'.join(ART))
    print('cells:', [''.join('#' if dark(cell_colour(c)) else '.' for c in row) for row in CELLS])


main()
