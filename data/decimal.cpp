/*
 * Converts, rounds and prints fixed-point amounts. Sums, products, quotients and scale changes are
 * computed in __int128, rounded by dividir where digits are lost, and narrowed by ajustar, which
 * throws instead of wrapping. Text goes through parse, which refuses what it cannot hold exactly,
 * and leer_monto adds the stricter rules for typed amounts before calling it.
 */
#include "data/decimal.h"

#include <QRegularExpression>
#include <stdexcept>

namespace kv {
namespace {

// An int64 holds at most 10^18, so n must not exceed 18; zero or less gives 1.
int64_t pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Divides n by d (d > 0) with the given rounding.
__int128 dividir(__int128 n, __int128 d, Redondeo modo) {
  // Division truncates towards zero and the remainder takes the sign of n, so rounding away means
  // adding signo. With -25 / 10, q is -2 and r is -5, a tie: MitadArriba gives -3, MitadPar keeps
  // the even -2.
  __int128 q = n / d;
  __int128 r = n % d;
  if (r == 0 || modo == Redondeo::Truncar) return q;
  __int128 ar = r < 0 ? -r : r;
  int signo = n < 0 ? -1 : 1;
  if (2 * ar > d) return q + signo;
  if (2 * ar < d) return q;
  if (modo == Redondeo::MitadPar) return (q % 2 == 0) ? q : q + signo;
  return q + signo;
}

int64_t ajustar(__int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("Valor numérico fuera de rango");
  return int64_t(v);
}

}  // namespace

Decimal Decimal::fromScaled(int64_t mantissa, int scale, Redondeo modo) {
  // Mantissa 5000075 at scale -2 gives shift 2 and raw 500007500. Mantissa 1234567 at scale -6
  // gives shift -2, and 12345.67 rounds to raw 12346, i.e. 1.2346.
  int shift = scale + kPlaces;  // digits to move left (positive) or right (negative)
  if (shift >= 0) return fromRaw(ajustar(__int128(mantissa) * pow10(shift)));
  if (shift < -18) return Decimal();
  return fromRaw(ajustar(dividir(mantissa, pow10(-shift), modo)));
}

int64_t Decimal::toScaled(int scale, Redondeo modo) const {
  int shift = -scale - kPlaces;
  if (shift >= 0) return ajustar(__int128(raw_) * pow10(shift));
  return ajustar(dividir(raw_, pow10(-shift), modo));
}

std::optional<Decimal> Decimal::parse(const QString& text) {
  QString s = text.trimmed();
  if (s.isEmpty()) return std::nullopt;
  bool neg = false;
  int i = 0;
  if (s[0] == '-') {
    neg = true;
    ++i;
  }
  __int128 ent = 0;
  int digitos = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    ent = ent * 10 + (s[i].unicode() - '0');
    // Fourteen integer digits times 10^4 stay below 10^18, so the narrowing at the end cannot
    // overflow. Leading zeros count too.
    if (++digitos > 14) return std::nullopt;
  }
  int64_t frac = 0;
  int fdig = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++fdig) {
      if (fdig >= kPlaces) {
        // Extra zeros are harmless: "1.23450" is read, "1.23456" is refused rather than rounded.
        if (s[i] != '0') return std::nullopt;  // more precision than we keep
        continue;
      }
      frac = frac * 10 + (s[i].unicode() - '0');
    }
    for (int k = fdig; k < kPlaces; ++k) frac *= 10;
  }
  // Refuses trailing characters and text without a digit, such as "-" or "."; "5." and ".5" pass.
  if (i != s.size() || (digitos == 0 && fdig == 0)) return std::nullopt;
  __int128 raw = ent * kScale + frac;
  return fromRaw(int64_t(neg ? -raw : raw));
}

Decimal Decimal::fromDouble(double v) {
  double scaled = v * kScale;
  if (scaled > 9.2e18 || scaled < -9.2e18) throw std::overflow_error("Valor numérico fuera de rango");
  return fromRaw(int64_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5));
}

Decimal Decimal::redondeado(int places, Redondeo modo) const {
  if (places >= kPlaces) return *this;
  if (kPlaces - places > 18) return Decimal();  // beyond the range every value rounds to zero
  // To 2 places p is 100, so raw 12345 becomes 123 and then 12300, i.e. 1.23.
  int64_t p = pow10(kPlaces - places);
  return fromRaw(ajustar(dividir(raw_, p, modo) * p));
}

QString Decimal::toString(int places) const {
  Decimal v = (places >= 0 && places < kPlaces) ? redondeado(places) : *this;
  // Negated as unsigned, because the lowest int64 has no positive counterpart.
  uint64_t a = v.raw_ < 0 ? uint64_t(0) - uint64_t(v.raw_) : uint64_t(v.raw_);
  QString ent = QString::number(a / kScale);
  QString frac = QString::number(a % kScale).rightJustified(kPlaces, '0');
  if (places < 0) {
    while (!frac.isEmpty() && frac.endsWith('0')) frac.chop(1);
  } else if (places <= kPlaces) {
    frac = frac.left(places);
  } else {
    frac = frac.leftJustified(places, '0');
  }
  // The sign comes from the rounded value, so -0.004 to two places prints "0.00".
  QString s = (v.raw_ < 0 ? "-" : "") + ent;
  if (!frac.isEmpty()) s += "." + frac;
  return s;
}

QString Decimal::toGrouped(int places) const {
  QString s = redondeado(places).toString(places);
  bool neg = s.startsWith('-');
  // The sign goes first, or "-123456" would be grouped as "-,123,456".
  if (neg) s.remove(0, 1);
  QString ent = s.section('.', 0, 0);
  QString frac = s.contains('.') ? s.section('.', 1, 1) : QString();
  for (int i = ent.size() - 3; i > 0; i -= 3) ent.insert(i, ',');
  return (neg ? "-" : "") + ent + (frac.isEmpty() ? QString() : "." + frac);
}

Decimal& Decimal::operator+=(Decimal o) {
  raw_ = ajustar(__int128(raw_) + o.raw_);
  return *this;
}

Decimal& Decimal::operator-=(Decimal o) {
  raw_ = ajustar(__int128(raw_) - o.raw_);
  return *this;
}

Decimal operator*(Decimal a, Decimal b) { return Decimal::producto(a, b, Redondeo::MitadArriba); }

Decimal operator/(Decimal a, Decimal b) { return Decimal::cociente(a, b, Redondeo::MitadArriba); }

Decimal Decimal::producto(Decimal a, Decimal b, Redondeo modo) {
  // The product of two raws carries 10^8, and dividing by kScale brings it back to 10^4.
  return fromRaw(ajustar(dividir(__int128(a.raw_) * b.raw_, kScale, modo)));
}

Decimal Decimal::cociente(Decimal a, Decimal b, Redondeo modo) {
  if (b.raw_ == 0) throw std::domain_error("División por cero");
  // Scaled up before dividing to keep four places: 1 / 3 is 100000000 / 30000, raw 3333.
  __int128 n = __int128(a.raw_) * kScale;
  __int128 d = b.raw_;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return fromRaw(ajustar(dividir(n, d, modo)));
}

std::optional<Decimal> leer_monto(const QString& texto, bool negativo) {
  static const QRegularExpression formato(R"(^(\d{1,3}(,\d{3})+|\d+)(\.\d{1,2})?$)");
  QString t = texto.trimmed();
  // When negatives are not allowed the "-" stays in the text and the pattern refuses it.
  bool menos = negativo && t.startsWith('-');
  if (menos) t = t.mid(1).trimmed();
  if (!formato.match(t).hasMatch()) return std::nullopt;
  auto d = Decimal::parse(QString(t).remove(','));
  if (!d || *d >= Decimal(1000000000000LL)) return std::nullopt;
  return menos ? -*d : *d;
}

}  // namespace kv
