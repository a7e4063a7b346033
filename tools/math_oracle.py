#!/usr/bin/env python3
"""Writes tests/functions/math_oracle.tsv: arguments of the run-time's real
functions and their true values, computed by mpmath at 2,400 bits.

Each row: flavour (ieee or bcd), function, x, y ('-' for one argument), and
the true value at the exact argument (30 significant digits, or nan, inf,
-inf). IEEE arguments are doubles written with 17 digits (they read back
exactly); decimal arguments have at most 16 significant digits (exact in
decimal64). The test MathOracle_test reads the table and fails on any result
more than one unit in the last place away.

Usage: tools/math_oracle.py [output]   (the same seed gives the same table)
"""
import decimal
import random
import struct
import sys

import mpmath
from mpmath import mpf

mpmath.mp.prec = 2400
PI12 = mpf('3.141592653589')
HALFPI12 = mpf('1.570796326794')


def inv(f):
    return lambda x: f(1 / x)


FUNCS = {
    'exp': mpmath.exp, 'log': mpmath.log, 'log10': mpmath.log10,
    'sqrt': mpmath.sqrt, 'pow': lambda x, y: mpmath.power(x, y),
    'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan,
    'cot': mpmath.cot, 'sec': mpmath.sec, 'csc': mpmath.csc,
    'asin': mpmath.asin, 'acos': mpmath.acos, 'atan': mpmath.atan,
    'acot': lambda x: HALFPI12 - mpmath.atan(x),
    'asec': inv(mpmath.acos), 'acsc': inv(mpmath.asin),
    'sinh': mpmath.sinh, 'cosh': mpmath.cosh, 'tanh': mpmath.tanh,
    'coth': mpmath.coth, 'sech': mpmath.sech, 'csch': mpmath.csch,
    'asinh': mpmath.asinh, 'acosh': mpmath.acosh, 'atanh': mpmath.atanh,
    'acoth': inv(mpmath.atanh), 'asech': inv(mpmath.acosh), 'acsch': inv(mpmath.asinh),
    'deg': lambda x: x * 180 / PI12, 'rad': lambda x: x * PI12 / 180,
    'angle': lambda y, x: mpmath.atan(y / x),
}
BINARY = {'pow', 'angle'}

# Hard places, as decimal texts; each is used in both flavours.
HARD = {
    'log': ['1', '0', '-1', '1.000000000000001', '0.9999999999999999', '1.0000001', '0.99999999',
            '1E-300', '9.999999999999999E+300', '2.718281828459045', '1E-390', '9.999999999999999E+384'],
    'log10': ['1', '10', '100', '1E-5', '0.1', '1000000000000000', '1.000000000000001', '0.9999999999999999',
              '1E+300', '1E-300', '-2', '0', '9.999999999999999E+384', '3.162277660168379'],
    'exp': ['0', '1', '-1', '1E-20', '-1E-20', '709.78', '709', '-745', '-708', '700.5', '-700.5',
            '886.4', '-886', '230.2585092994046', '1000', '-1000'],
    'sqrt': ['0', '1', '2', '4', '0.01', '1E-300', '9.999999999999999E+300', '-1', '1E+384', '2.5E-390'],
    'sin': ['0', '1E-20', '3.141592653589793', '6.283185307179586', '1.570796326794897', '355',
            '103993', '1E+15', '1E+22', '1E+300', '-1E+300', '1E+384', '5.5E+370', '-3.141592653589793',
            '1.123456789012345E+200', '7.853981633974483E+15', '4.712388980384690'],
    'cos': ['0', '1.570796326794897', '4.712388980384690', '1E+22', '1E+300', '1E+384', '-355',
            '33', '1E+15', '6.283185307179586'],
    'tan': ['0', '1.570796326794897', '-1.570796326794897', '3.141592653589793', '1E+22', '1E+300',
            '1E+384', '0.7853981633974483', '11', '-52174'],
    'cot': ['1.570796326794897', '3.141592653589793', '1E-10', '1E+22', '1E+300'],
    'sec': ['1.570796326794897', '1E+22', '1E+300'],
    'csc': ['3.141592653589793', '1E+22', '1E+300', '1E-300'],
    'asin': ['1', '-1', '0.9999999999999999', '-0.9999999999999999', '1E-20', '0.5', '1.000000000000001', '2'],
    'acos': ['1', '-1', '0.9999999999999999', '-0.9999999999999999', '0', '0.5', '-2', '1E-20'],
    'atan': ['1', '-1', '1E+300', '1E-300', '0', '1E+16', '0.01'],
    'acot': ['1', '0', '1E+300', '-1E+300', '1E-10'],
    'asec': ['2', '-2', '1', '-1', '1.000000000000001', '0.5', '0', '1E+300', '-1E+300'],
    'acsc': ['2', '-2', '1', '-1', '1.000000000000001', '0.5', '1E+300', '-1.000000000000001'],
    'sinh': ['0', '1E-20', '1E-8', '710', '-710', '886', '0.5', '-1E-300', '1000'],
    'cosh': ['0', '1E-10', '710', '-710', '886', '1000'],
    'tanh': ['0', '1E-20', '20', '-20', '1000', '0.5'],
    'coth': ['1E-20', '20', '-1000', '0.5'],
    'sech': ['0', '710', '800', '1E-10'],
    'csch': ['1E-20', '710', '-800', '0.5'],
    'asinh': ['0', '1E-20', '1E+300', '-1E+300', '1E+384', '0.5'],
    'acosh': ['1', '1.000000000000001', '1E+300', '0.5', '2'],
    'atanh': ['0', '0.9999999999999999', '-0.9999999999999999', '1E-20', '0.5', '1', '2'],
    'acoth': ['1.000000000000001', '-1.000000000000001', '1E+300', '2', '0.5'],
    'asech': ['1', '0.9999999999999999', '1E-300', '0.5', '2', '-0.5'],
    'acsch': ['1E-300', '1E+300', '-2', '0.5'],
    'deg': ['0', '3.141592653589', '1', '-1E+300', '1E-300'],
    'rad': ['0', '180', '90', '1E+300', '-1E-300'],
}
HARD_PAIRS = {
    'pow': [('10', '-2.9'), ('2', '-0.7'), ('10', '2'), ('10', '-2'), ('2', '0.5'), ('-2', '3'),
            ('-8', '0.3333333333333333'), ('0', '-1'), ('0', '0'), ('7', '0'), ('1', '1E+300'),
            ('0.5', '-1074'), ('10', '308'), ('10', '384'), ('10', '-398'), ('1.000000000000001', '1E+15'),
            ('0.1', '3'), ('2.5', '-3.5'), ('-1.5', '-3'), ('9.999999999999999E+300', '0.5'), ('10', '-2.5')],
    'angle': [('1', '1'), ('1', '0'), ('-1', '2'), ('1E+300', '1E-300'), ('3', '-4'), ('0', '5')],
}

# Random ranges: (low, high) of the decimal exponent of |x|, and whether
# negative values are drawn.
RANGES = {
    'exp': [(-20, 2, True)], 'log': [(-300, 300, False)], 'log10': [(-300, 300, False)],
    'sqrt': [(-300, 300, False)],
    'sin': [(-5, 3, True), (3, 300, True)], 'cos': [(-5, 3, True), (3, 300, True)],
    'tan': [(-5, 3, True), (3, 300, True)], 'cot': [(-5, 3, True)], 'sec': [(-5, 3, True)],
    'csc': [(-5, 3, True)],
    'asin': [(-10, 0, True)], 'acos': [(-10, 0, True)], 'atan': [(-10, 10, True)], 'acot': [(-10, 10, True)],
    'asec': [(0, 10, True)], 'acsc': [(0, 10, True)],
    'sinh': [(-10, 2, True)], 'cosh': [(-10, 2, True)], 'tanh': [(-10, 1, True)], 'coth': [(-10, 1, True)],
    'sech': [(-10, 2, True)], 'csch': [(-10, 2, True)],
    'asinh': [(-10, 10, True)], 'acosh': [(0, 10, False)], 'atanh': [(-10, 0, True)],
    'acoth': [(0, 10, True)], 'asech': [(-10, 0, False)], 'acsch': [(-10, 10, True)],
    'deg': [(-10, 10, True)], 'rad': [(-10, 10, True)],
}
RANDOM_PER_RANGE = 40


def decimal_text(rng, lo, hi, negative):
    digits = rng.randrange(10 ** 15, 10 ** 16)
    e = rng.randrange(lo, hi + 1) - 1
    sign = '-' if negative and rng.random() < 0.5 else ''
    d = str(digits)
    return '%s%s.%sE%+d' % (sign, d[0], d[1:].rstrip('0') or '0', e)


def to_double_text(text):
    return repr(float(text)) if abs(float(text)) != float('inf') else None


def value_text(v):
    if isinstance(v, mpmath.mpc):
        if abs(v.imag) > 0:
            return 'nan'
        v = v.real
    if mpmath.isnan(v):
        return 'nan'
    if mpmath.isinf(v):
        return 'inf' if v > 0 else '-inf'
    return mpmath.nstr(v, 30, min_fixed=1, max_fixed=0) if v != 0 else '0'


def true_value(name, args, flavour):
    # A double's shortest text is not its value: the double itself is exact.
    exact = [mpf(float(a)) if flavour == 'ieee' else mpf(a) for a in args]
    try:
        return value_text(FUNCS[name](*exact))
    except ZeroDivisionError:
        return None
    except ValueError:
        return 'nan'


def rows_for(flavour, name, args):
    if flavour == 'ieee':
        args = [to_double_text(a) for a in args]
        if None in args:
            return []
    elif any(len(decimal.Decimal(a).normalize().as_tuple().digits) > 16 for a in args):
        raise ValueError('not exact in decimal64: %s' % args)
    v = true_value(name, args, flavour)
    if v is None:
        return []
    return ['\t'.join([flavour, name, args[0], args[1] if len(args) > 1 else '-', v])]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'tests/functions/math_oracle.tsv'
    rng = random.Random(20260115)
    rows = []
    for name in FUNCS:
        cases = [[a] for a in HARD.get(name, [])] + [list(p) for p in HARD_PAIRS.get(name, [])]
        if name in BINARY:
            for _ in range(3 * RANDOM_PER_RANGE):
                x = decimal_text(rng, -3, 3, name == 'angle')
                y = decimal_text(rng, -1, 2, True)
                cases.append([x, y] if name == 'pow' else [y, x])
        for lo, hi, negative in RANGES.get(name, []):
            cases += [[decimal_text(rng, lo, hi, negative)] for _ in range(RANDOM_PER_RANGE)]
        for flavour in ('ieee', 'bcd'):
            for args in cases:
                rows += rows_for(flavour, name, args)
    with open(out, 'w') as f:
        f.write('# flavour\tfunction\tx\ty\ttrue value (tools/math_oracle.py, mpmath %s)\n' % mpmath.__version__)
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
