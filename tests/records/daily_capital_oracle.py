#!/usr/bin/env python3
"""Replays a portfolio's records against a price history and checks its daily
capital records, day by day, to the last digit.

    daily_capital_oracle.py PORTFOLIOS_XML PRICES SPLITS CAPITAL_RECORD_XML

PORTFOLIOS_XML     the records file holding the portfolio "Main"
PRICES             lines "CODE D/M/Y CLOSE": the close of every code on every day
SPLITS             lines "CODE D/M/Y FACTOR": the splits the user confirmed (a
                   factor of 1 records a declined question)
CAPITAL_RECORD_XML the daily capital records written for the portfolio

Every element of these files writes its children under their type tags in a
fixed order, so the fields are read by position.  Numbers are decimal texts and
are reckoned exactly here; results are rounded half away from zero.

The daily record of a day must hold: the cash of every event dated on or before
it (types 1, 3, 4 add, others take away); the deposits less withdrawals dated
on it, present only when not zero; and one share value per code held that day
(in any order: the order of the holdings changes as codes are sold out and
bought again), the number of shares in that day's terms and the code's close
of the day with 4 decimals.  A held parcel counts
from its purchase on, its splits applied from their start day; a sold parcel
counts from its purchase up to the day before its sale, in the terms of the
day (the record holds it in the terms of its sale day).  Each confirmed split
must be recorded on every parcel held across it.

Exits 0 when every day matches, 1 with the first differences otherwise.
"""

import sys
import xml.etree.ElementTree as ET
from datetime import date, timedelta
from decimal import ROUND_HALF_UP, Decimal

CENT = Decimal("0.01")
TEN_THOUSANDTH = Decimal("0.0001")


def day_of(text):
    d, m, y = (int(part) for part in text.split("/"))
    return date(y, m, d)


def day_text(day):
    return f"{day.day}/{day.month}/{day.year}"


def rounded(value, unit):
    return value.quantize(unit, rounding=ROUND_HALF_UP)


def children(element, tag):
    return [child for child in element if child.tag == tag]


def splits_of(event):
    return [(day_of(s[0].text), int(Decimal(s[1].text))) for s in children(event, "SplitAdjustment")]


def scaled(number, factor, undo=False):
    if factor == 0:
        return number
    multiply = (factor > 0) != undo
    return number * abs(factor) if multiply else number / abs(factor)


class Portfolio:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        main = [p for p in children(root, "SharePortfolio") if p.find("String").text == "Main"][0]
        held_shares, sold_shares, reserve = main.find("HeldShares"), main.find("SoldShares"), main.find("CashReserve")
        self.cash = []  # (day, signed amount, external)
        for event in children(reserve, "CashEvent"):
            kind = int(Decimal(event[2].text))
            value = Decimal(event[1].text)
            self.cash.append((day_of(event[0].text), value if kind in (1, 3, 4) else -value, kind in (4, 5)))
        self.held = []  # (code, bought, number, splits)
        for holding in children(held_shares, "HeldShare"):
            code = holding[0].text
            for parcel in children(holding, "BuyEvent"):
                self.held.append((code, day_of(parcel[0].text), Decimal(parcel[1].text), splits_of(parcel)))
        self.sold = []  # (code, bought, sold, number, splits)
        for sales in children(sold_shares, "SoldShare"):
            code = sales[0].text
            for sale in children(sales, "SellEvent"):
                self.sold.append(
                    (code, day_of(sale[0].text), day_of(sale[1].text), Decimal(sale[2].text), splits_of(sale)))

    def earliest_event(self):
        return min([when for when, _, _ in self.cash] + [parcel[1] for parcel in self.held] +
                   [sale[1] for sale in self.sold])

    def expected_day(self, day, closes):
        total = sum((amount for when, amount, _ in self.cash if when <= day), Decimal("0"))
        injected = sum((amount for when, amount, external in self.cash if external and when == day), Decimal("0"))
        numbers = {}  # code -> number, in the order codes are first counted
        for code, bought, number, splits in self.held:
            if bought > day:
                continue
            for start, factor in splits:
                if bought < start <= day:
                    number = scaled(number, factor)
            numbers[code] = numbers.get(code, Decimal("0")) + rounded(number, CENT)
        for code, bought, sold, number, splits in self.sold:
            if not bought <= day < sold:
                continue
            for start, factor in reversed(splits):
                if start > day:
                    number = scaled(number, factor, undo=True)
            numbers[code] = numbers.get(code, Decimal("0")) + rounded(number, CENT)
        line = f"{day_text(day)} {rounded(total, CENT)}"
        if injected != 0:
            line += f" in {rounded(injected, CENT)}"
        for code in sorted(numbers):
            line += f" {code} {rounded(numbers[code], CENT)}@{rounded(closes[(code, day)], TEN_THOUSANDTH)}"
        return line

    def missing_splits(self, confirmed):
        """Parcels held across a confirmed split that do not carry it."""
        missing = []
        for code, split_day, factor in confirmed:
            for held_code, bought, _number, splits in self.held:
                if held_code == code and bought < split_day and (split_day, factor) not in splits:
                    missing.append(f"held {code} bought {day_text(bought)} lacks {day_text(split_day)} x{factor}")
            for sold_code, bought, sold, _number, splits in self.sold:
                if sold_code == code and bought < split_day < sold and (split_day, factor) not in splits:
                    missing.append(f"sold {code} {day_text(bought)}..{day_text(sold)} lacks "
                                   f"{day_text(split_day)} x{factor}")
        return missing


def recorded_days(path):
    root = ET.parse(path).getroot()
    lines = []
    for day_cap in children(root, "DayCap"):
        parts = [day_cap[0].text, day_cap[1].text]
        constants = children(day_cap, "Constant")
        if len(constants) == 2:
            parts += ["in", constants[1].text]
        share_vals = children(day_cap, "ShareVal")
        for share_val in sorted(share_vals, key=lambda share_val: share_val[0].text):
            parts.append(f"{share_val[0].text} {share_val[1].text}@{share_val[2].text}")
        if len({share_val[0].text for share_val in share_vals}) != len(share_vals):
            parts.append("(a code twice)")
        lines.append(" ".join(parts))
    return lines


def main(portfolios_path, prices_path, splits_path, record_path):
    closes = {}
    with open(prices_path) as prices:
        for line in prices:
            code, day, close = line.split()
            closes[(code, day_of(day))] = Decimal(close)
    with open(splits_path) as splits:
        confirmed = [(code, day_of(day), int(factor)) for code, day, factor in (line.split() for line in splits)]
    portfolio = Portfolio(portfolios_path)
    recorded = recorded_days(record_path)
    if not recorded:
        print("no daily records")
        return 1
    first = day_of(recorded[0].split()[0])
    if first != portfolio.earliest_event():
        print(f"the records start on {day_text(first)}, the portfolio on {day_text(portfolio.earliest_event())}")
        return 1
    expected = [portfolio.expected_day(first + timedelta(days=i), closes) for i in range(len(recorded))]
    differences = [f"expected {e}\nrecorded {r}" for e, r in zip(expected, recorded) if e != r]
    differences += portfolio.missing_splits(confirmed)
    for difference in differences[:10]:
        print(difference)
    if differences:
        print(f"{len(differences)} differences")
        return 1
    print(f"{len(recorded)} days from {day_text(first)} match")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
