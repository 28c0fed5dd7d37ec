#!/usr/bin/env python3
"""Draws Korvel's pictures and renders every picture the program shows.

Korvel's own pictures (portfolio, buy, sell, dividend, interest, deposit,
withdraw, report, shares held and sold, cash reserve, watchlist, the
application emblem and the large application pictures) are drawn here as SVG
in the colours and manner of the Tango icons, so they sit well beside the
standard pictures taken from the Tango theme (new, arrows, refresh, search,
network status). Small sizes are drawn on their own pixel grid rather than
scaled down, so they stay sharp at 16 pixels.

Usage: generate-pictures.py [--rsvg-convert PATH] [--reswrap PATH] OUTDIR
Writes OUTDIR/svg/NAME.svg and OUTDIR/png/NAME.png for every picture, and
OUTDIR/PictureData.h and .cpp, which hold each PNG as the byte array
Korvel::PictureData::NAME. Needs rsvg-convert (librsvg2-bin), the toolkit's
reswrap (libfox-1.6-dev) and the Tango icon theme (tango-icon-theme).
"""

import argparse
import base64
import math
import os
import subprocess
import sys

TANGO = '/usr/share/icons/Tango'

# The Tango palette: light, middle and dark shade of each colour.
BUTTER = ('#fce94f', '#edd400', '#c4a000')
ORANGE = ('#fcaf3e', '#f57900', '#ce5c00')
CHOCOLATE = ('#e9b96e', '#c17d11', '#8f5902')
CHAMELEON = ('#8ae234', '#73d216', '#4e9a06')
SKY = ('#729fcf', '#3465a4', '#204a87')
SCARLET = ('#ef2929', '#cc0000', '#a40000')
ALUMINIUM = ('#eeeeec', '#d3d7cf', '#babdb6', '#888a85', '#555753', '#2e3436')
OLIVE = ('#a2cd5a', '#6e8b3d', '#4a5e29')  # the portfolios page's own green


class Svg:
    """One picture: a canvas of width x height units with shared gradients."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self.ids = 0

    def gradient(self, top, bottom, x1=0, y1=0, x2=0, y2=1):
        self.ids += 1
        name = 'g%d' % self.ids
        self.defs.append(
            '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</linearGradient>' % (name, x1, y1, x2, y2, top, bottom))
        return 'url(#%s)' % name

    def add(self, element):
        self.body.append(element)

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" '
                'xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>\n'
                % (self.width, self.height, self.width, self.height,
                   ''.join(self.defs), ''.join(self.body)))


# Shapes. Coordinates are in pixels of the picture's own size; strokes of one
# pixel sit on half-pixel lines so they stay crisp.

def paper(s, x, y, w, h, fold=True):
    """A sheet of paper with a folded top right corner."""
    f = min(w, h) // 4 if fold else 0
    fill = s.gradient('#ffffff', ALUMINIUM[1])
    path = 'M%g,%g H%g L%g,%g V%g H%g Z' % (x + .5, y + .5, x + w - f - .5, x + w - .5, y + f + .5,
                                           y + h - .5, x + .5)
    s.add('<path d="%s" fill="%s" stroke="%s" stroke-width="1"/>' % (path, fill, ALUMINIUM[3]))
    if fold:
        s.add('<path d="M%g,%g V%g H%g" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>'
              % (x + w - f - .5, y + .5, y + f + .5, x + w - .5, ALUMINIUM[2], ALUMINIUM[3]))


def polyline(s, points, colour, width):
    s.add('<polyline points="%s" fill="none" stroke="%s" stroke-width="%g" '
          'stroke-linecap="round" stroke-linejoin="round"/>'
          % (' '.join('%g,%g' % p for p in points), colour, width))


def certificate(s, x, y, w, h):
    """A share certificate: paper with a rising price line."""
    paper(s, x, y, w, h)
    if h >= 20:
        for i in range(3):
            s.add('<rect x="%g" y="%g" width="%g" height="1" fill="%s"/>'
                  % (x + 3, y + 4 + 3 * i, w * .45, ALUMINIUM[2]))
    bottom = y + h - 3.5
    points = [(x + 3, bottom), (x + w * .35, bottom - h * .22), (x + w * .55, bottom - h * .12),
              (x + w - 3.5, bottom - h * .45)]
    polyline(s, points, SKY[1], 1.5 if h >= 20 else 1)


def coin(s, cx, cy, r):
    fill = s.gradient(BUTTER[0], BUTTER[2], 0, 0, 1, 1)
    s.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1"/>'
          % (cx, cy, r - .5, fill, CHOCOLATE[2]))
    if r >= 6:
        s.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="1" opacity=".8"/>'
              % (cx, cy, r - 3, '#fffbd0'))


def banknote(s, x, y, w, h):
    fill = s.gradient(CHAMELEON[0], CHAMELEON[1])
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="1" fill="%s" stroke="%s" stroke-width="1"/>'
          % (x + .5, y + .5, w - 1, h - 1, fill, CHAMELEON[2]))
    r = max(1.5, h / 2 - 3)
    s.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="1"/>'
          % (x + w / 2, y + h / 2, r, CHAMELEON[2]))
    if w >= 20:
        s.add('<rect x="%g" y="%g" width="%g" height="%g" fill="none" stroke="#ffffff" '
              'stroke-width="1" opacity=".5"/>' % (x + 2.5, y + 2.5, w - 5, h - 5))


def briefcase(s, x, y, w, h):
    handle_w = w * .4
    hx = x + (w - handle_w) / 2
    s.add('<path d="M%g,%g V%g H%g V%g" fill="none" stroke="%s" stroke-width="%g"/>'
          % (hx + .5, y + h * .3, y + .5 + h * .05, hx + handle_w - .5, y + h * .3, CHOCOLATE[2],
             2 if h >= 20 else 1))
    fill = s.gradient(CHOCOLATE[0], CHOCOLATE[1])
    top = y + h * .25
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="1"/>'
          % (x + .5, round(top) + .5, w - 1, y + h - round(top) - 1, 2 if h >= 20 else 1, fill,
             CHOCOLATE[2]))
    band = round(top + (h - top + y) * .4)
    s.add('<rect x="%g" y="%g" width="%g" height="1" fill="%s"/>' % (x + 1, band, w - 2, CHOCOLATE[2]))
    clasp = max(2, w // 8)
    s.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="1"/>'
          % (x + (w - clasp) / 2 - .5, band - 1.5, clasp + 1, 3 if h >= 20 else 2, BUTTER[0], BUTTER[2]))


def eye(s, cx, cy, w):
    h = w * .55
    s.add('<path d="M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" fill="#ffffff" stroke="%s" stroke-width="1"/>'
          % (cx - w / 2, cy, cx, cy - h, cx + w / 2, cy, cx, cy + h, cx - w / 2, cy, ALUMINIUM[5]))
    iris = s.gradient(SKY[0], SKY[2])
    s.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, w * .2, iris))
    s.add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, w * .09, ALUMINIUM[5]))


def badge(s, cx, cy, r, colours, sign):
    """A round badge with a plus, a minus or a star: what happens to the thing beneath."""
    fill = s.gradient(colours[0], colours[2])
    if sign == 'star':
        points = []
        for i in range(16):
            radius = r if i % 2 == 0 else r * .55
            angle = math.pi * i / 8
            points.append((cx + radius * math.sin(angle), cy - radius * math.cos(angle)))
        s.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>'
              % (' '.join('%g,%g' % p for p in points), fill, colours[2]))
        return
    s.add('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1"/>'
          % (cx, cy, r - .5, fill, colours[2]))
    arm = r * .55
    width = 2.5 if r >= 6 else 1.5
    s.add('<path d="M%g,%g H%g" stroke="#ffffff" stroke-width="%g"/>' % (cx - arm, cy, cx + arm, width))
    if sign == 'plus':
        s.add('<path d="M%g,%g V%g" stroke="#ffffff" stroke-width="%g"/>' % (cx, cy - arm, cy + arm, width))


def arrow(s, cx, top, bottom, colours, up):
    """A broad vertical arrow from top to bottom (pointing down unless up)."""
    w = (bottom - top) * .55
    head = (bottom - top) * .5
    if up:
        top, bottom = bottom, top
        head = -head
    shaft = w * .4
    points = [(cx - shaft / 2, top), (cx + shaft / 2, top), (cx + shaft / 2, bottom - head),
              (cx + w / 2, bottom - head), (cx, bottom), (cx - w / 2, bottom - head),
              (cx - shaft / 2, bottom - head)]
    fill = s.gradient(colours[0], colours[1])
    s.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"/>'
          % (' '.join('%g,%g' % p for p in points), fill, colours[2]))


def percent(s, cx, cy, size, colour):
    d = size * .18
    s.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="1.5"/>'
          % (cx - size * .25, cy - size * .25, d, colour))
    s.add('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="1.5"/>'
          % (cx + size * .25, cy + size * .25, d, colour))
    s.add('<path d="M%g,%g L%g,%g" stroke="%s" stroke-width="1.5" stroke-linecap="round"/>'
          % (cx + size * .35, cy - size * .4, cx - size * .35, cy + size * .4, colour))


def tray(s, x, y, w, h):
    fill = s.gradient(ALUMINIUM[1], ALUMINIUM[3])
    s.add('<path d="M%g,%g V%g H%g V%g" fill="none" stroke="%s" stroke-width="3" '
          'stroke-linejoin="round"/>' % (x + 1.5, y, y + h - 1.5, x + w - 1.5, y, fill))
    s.add('<path d="M%g,%g V%g H%g V%g" fill="none" stroke="%s" stroke-width="1"/>'
          % (x + .5, y, y + h - .5, x + w - .5, y, ALUMINIUM[4]))


def emblem(s, x, y, size):
    """Korvel's emblem: a rising price line over gold bars on the portfolios green."""
    u = size / 48.0
    fill = s.gradient(OLIVE[0], OLIVE[2])
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
          % (x + 2 * u, y + 2 * u, 44 * u, 44 * u, 8 * u, fill, OLIVE[2], max(1, 1.2 * u)))
    s.add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="#ffffff" '
          'stroke-opacity=".35" stroke-width="%g"/>'
          % (x + 4 * u, y + 4 * u, 40 * u, 40 * u, 6.5 * u, max(1, u)))
    gold = s.gradient(BUTTER[0], ORANGE[1])
    for i, height in enumerate((10, 16, 23)):
        bx = x + (10 + 10 * i) * u
        s.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
              % (bx, y + (39 - height) * u, 7 * u, height * u, gold, CHOCOLATE[2], max(.8, .8 * u)))
    line = [(x + 8 * u, y + 26 * u), (x + 17 * u, y + 19 * u), (x + 25 * u, y + 22 * u), (x + 37 * u, y + 10 * u)]
    polyline(s, line, OLIVE[2], 5.5 * u)
    polyline(s, line, '#ffffff', 3 * u)
    head = [(x + 31 * u, y + 9 * u), (x + 39 * u, y + 8 * u), (x + 38 * u, y + 16 * u)]
    s.add('<polygon points="%s" fill="#ffffff" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
          % (' '.join('%g,%g' % p for p in head), OLIVE[2], max(.8, u)))


# Pictures taken from the Tango theme are embedded as they are, at the size
# their artists drew them, so no pixel of theirs is resampled.

def tango(s, size, context, name, x=0, y=0, grey=False):
    path = os.path.join(TANGO, '%dx%d' % (size, size), context, name + '.png')
    with open(path, 'rb') as f:
        data = base64.b64encode(f.read()).decode('ascii')
    style = ''
    if grey:
        s.defs.append('<filter id="grey"><feColorMatrix type="saturate" values="0"/>'
                      '<feComponentTransfer><feFuncA type="linear" slope=".45"/></feComponentTransfer></filter>')
        style = ' filter="url(#grey)"'
    s.add('<image x="%d" y="%d" width="%d" height="%d" xlink:href="data:image/png;base64,%s"%s/>'
          % (x, y, size, size, data, style))


# The pictures, by the name the program knows them by.

def picture_new_portfolio(s):
    briefcase(s, 2, 6, 26, 22)
    badge(s, 24, 8, 8, BUTTER, 'star')


def picture_new_watchlist(s):
    paper(s, 4, 3, 22, 27)
    eye(s, 15, 18, 16)
    badge(s, 24, 8, 8, BUTTER, 'star')


def picture_trade(colours, sign):
    """A share certificate with what the trade does to the holding."""
    def draw(s):
        certificate(s, 3, 2, 22, 27)
        badge(s, 23, 23, 8, colours, sign)
    return draw


def picture_dividend(s):
    certificate(s, 2, 2, 22, 26)
    coin(s, 22, 22, 9)
    coin(s, 17, 26, 6)


def picture_interest(s):
    coin(s, 16, 16, 14)
    percent(s, 16, 16, 12, CHOCOLATE[2])


def picture_deposit(s):
    tray(s, 3, 20, 26, 10)
    banknote(s, 5, 20, 22, 8)
    arrow(s, 16, 2, 19, CHAMELEON, False)


def picture_withdraw(s):
    tray(s, 3, 20, 26, 10)
    banknote(s, 5, 20, 22, 8)
    arrow(s, 16, 2, 19, ORANGE, True)


def picture_report(s):
    paper(s, 4, 2, 24, 28)
    for i, (height, colours) in enumerate(((8, SKY), (13, CHAMELEON), (18, ORANGE))):
        fill = s.gradient(colours[0], colours[1])
        s.add('<rect x="%g" y="%g" width="5" height="%g" fill="%s" stroke="%s" stroke-width="1"/>'
              % (8.5 + 6 * i, 26.5 - height, height, fill, colours[2]))
    s.add('<rect x="7" y="27" width="18" height="1" fill="%s"/>' % ALUMINIUM[4])


def picture_portfolio_16(s):
    briefcase(s, 0, 1, 16, 14)


def picture_watchlist_16(s):
    eye(s, 8, 8, 15)


def picture_shares_held_16(s):
    paper(s, 4, 0, 11, 13, fold=False)
    certificate(s, 1, 3, 11, 13)


def picture_shares_sold_16(s):
    certificate(s, 0, 1, 11, 14)
    s.add('<polygon points="9.5,9.5 15.5,12.5 9.5,15.5" fill="%s" stroke="%s" stroke-width="1" '
          'stroke-linejoin="round"/>' % (SCARLET[0], SCARLET[2]))


def picture_dividends_16(s):
    coin(s, 8, 8, 7.5)
    s.add('<circle cx="8" cy="8" r="3" fill="none" stroke="%s" stroke-width="1"/>' % CHOCOLATE[2])


def picture_cash_reserve_16(s):
    banknote(s, 0, 6, 16, 9)
    banknote(s, 2, 2, 14, 8)


def picture_emblem(size):
    return lambda s: emblem(s, 0, 0, size)


def picture_progress(s):
    s.add('<rect width="300" height="300" fill="%s"/>' % s.gradient('#ffffff', '#e8eedd'))
    for i in range(6):
        s.add('<rect x="0" y="%d" width="300" height="1" fill="%s" opacity=".5"/>' % (60 + 40 * i, ALUMINIUM[1]))
    line = [(20, 250), (70, 215), (110, 230), (160, 170), (200, 185), (280, 90)]
    polyline(s, line, OLIVE[0], 6)
    emblem(s, 90, 40, 120)


def picture_side(s):
    s.add('<rect width="165" height="388" fill="%s"/>' % s.gradient(OLIVE[1], OLIVE[2]))
    # The wizard shows the picture on black, taller than the picture: its
    # ends fade into black so that no edge shows.
    s.add('<rect width="165" height="70" fill="%s"/>' % s.gradient('#000000', OLIVE[1]))
    s.add('<rect y="318" width="165" height="70" fill="%s"/>' % s.gradient(OLIVE[2], '#000000'))
    for i in range(9):
        s.add('<rect x="0" y="%d" width="165" height="1" fill="#ffffff" opacity=".12"/>' % (150 + 26 * i))
    line = [(0, 370), (30, 330), (55, 345), (85, 280), (110, 300), (140, 220), (165, 190)]
    polyline(s, line, '#ffffff', 4)
    emblem(s, 32, 30, 100)


def double_arrow(forward, grey):
    """Two arrow heads in the colours of the theme's single arrows: a week's step."""
    def draw(s):
        colours = ALUMINIUM[1:4] if grey else CHAMELEON
        for left in (2, 10):
            xs = [left + .5, left + 10.5] if forward else [left + 10.5, left + .5]
            points = [(xs[0], 3.5), (xs[1], 11), (xs[0], 18.5)]
            fill = s.gradient(colours[0], colours[1])
            s.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="1" stroke-linejoin="round"%s/>'
                  % (' '.join('%g,%g' % p for p in points), fill, colours[2],
                     ' opacity=".6"' if grey else ''))
    return draw


def picture_tango(size, context, name, width=None, grey=False):
    def draw(s):
        tango(s, size, context, name, x=((width or size) - size) // 2, grey=grey)
    return draw


PICTURES = [
    # name, width, height, drawing
    ('newPortfolio', 32, 32, picture_new_portfolio),
    ('newWatchlist', 32, 32, picture_new_watchlist),
    ('portfoliosTab', 16, 16, picture_portfolio_16),
    ('watchlistsTab', 16, 16, picture_watchlist_16),
    ('buy', 32, 32, picture_trade(CHAMELEON, 'plus')),
    ('sell', 32, 32, picture_trade(SCARLET, 'minus')),
    ('dividend', 32, 32, picture_dividend),
    ('interest', 32, 32, picture_interest),
    ('deposit', 32, 32, picture_deposit),
    ('withdraw', 32, 32, picture_withdraw),
    ('report', 32, 32, picture_report),
    ('priceUpdate', 32, 32, picture_tango(32, 'actions', 'view-refresh')),
    ('portfolioItem', 16, 16, picture_portfolio_16),
    ('sharesHeldItem', 16, 16, picture_shares_held_16),
    ('sharesSoldItem', 16, 16, picture_shares_sold_16),
    ('dividendsItem', 16, 16, picture_dividends_16),
    ('cashReserveItem', 16, 16, picture_cash_reserve_16),
    ('online', 32, 16, picture_tango(16, 'status', 'network-idle', width=32)),
    ('offline', 32, 16, picture_tango(16, 'status', 'network-offline', width=32)),
    ('search', 16, 16, picture_tango(16, 'actions', 'edit-find')),
    ('forwardDay', 22, 22, picture_tango(22, 'actions', 'go-next')),
    ('forwardWeek', 22, 22, double_arrow(True, False)),
    ('forwardDayGrey', 22, 22, picture_tango(22, 'actions', 'go-next', grey=True)),
    ('forwardWeekGrey', 22, 22, double_arrow(True, True)),
    ('backDay', 22, 22, picture_tango(22, 'actions', 'go-previous')),
    ('backWeek', 22, 22, double_arrow(False, False)),
    ('progress', 300, 300, picture_progress),
    ('side', 165, 388, picture_side),
    ('wizardHeader', 65, 65, picture_emblem(65)),
] + [('application%d' % size, size, size, picture_emblem(size))
     for size in (16, 22, 24, 32, 48, 64, 128, 256)]


def main():
    parser = argparse.ArgumentParser(description='Draws and gathers the pictures of Korvel.')
    parser.add_argument('--rsvg-convert', default='rsvg-convert')
    parser.add_argument('--reswrap', default='reswrap')
    parser.add_argument('out')
    args = parser.parse_args()
    for folder in ('svg', 'png'):
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
    pngs = []
    for name, width, height, draw in PICTURES:
        s = Svg(width, height)
        draw(s)
        svg = os.path.join(args.out, 'svg', name + '.svg')
        png = os.path.join(args.out, 'png', name + '.png')
        with open(svg, 'w', encoding='utf-8') as f:
            f.write(s.text())
        subprocess.run([args.rsvg_convert, '--width', str(width), '--height', str(height),
                        '--output', png, svg], check=True)
        pngs.append(png)
    # The data are defined after their declarations, so they have external linkage.
    header = os.path.join(args.out, 'PictureData.h')
    subprocess.run([args.reswrap, '-i', '-n', 'Korvel::PictureData', '-o', header] + pngs, check=True)
    source = os.path.join(args.out, 'PictureData.cpp')
    with open(source, 'w', encoding='utf-8') as f:
        f.write('#include "PictureData.h"\n')
    subprocess.run([args.reswrap, '-n', 'Korvel::PictureData', '-oa', source] + pngs, check=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
