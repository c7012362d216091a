// Exact money: amounts, prices, quantities and rates are fixed-point numbers with four
// decimal places (an int64 holding value x 10^4), stored in NUMERIC(18,4) columns.
// Example: 50000.75 is held as 500007500; 0.1 + 0.2 is exactly 0.3.
#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kv {

enum class Redondeo { MitadArriba, MitadPar, Truncar };

class Decimal {
 public:
  static constexpr int kPlaces = 4;
  static constexpr int64_t kScale = 10000;

  constexpr Decimal() = default;
  constexpr Decimal(int v) : raw_(int64_t(v) * kScale) {}
  constexpr Decimal(long long v) : raw_(escalar(v)) {}
  constexpr Decimal(long v) : raw_(escalar(v)) {}

  static constexpr Decimal fromRaw(int64_t raw) {
    Decimal d;
    d.raw_ = raw;
    return d;
  }
  // A value as the database sends it: mantissa with a (non-positive) decimal scale.
  static Decimal fromScaled(int64_t mantissa, int scale, Redondeo modo = Redondeo::MitadArriba);
  // Text with '.' as decimal point and an optional leading '-'; nothing else is accepted.
  static std::optional<Decimal> parse(const QString& text);
  // Nearest value of a double; for values that come from floating-point columns only.
  static Decimal fromDouble(double v);

  constexpr int64_t raw() const { return raw_; }
  // Mantissa at the given scale (e.g. -2 for NUMERIC(15,2)), rounded half away from zero.
  int64_t toScaled(int scale, Redondeo modo = Redondeo::MitadArriba) const;
  double toDouble() const { return double(raw_) / kScale; }
  int64_t entero() const { return raw_ / kScale; }  // integer part, towards zero
  Decimal fraccion() const { return fromRaw(raw_ % kScale); }
  bool esCero() const { return raw_ == 0; }
  Decimal abs() const { return fromRaw(raw_ < 0 ? -raw_ : raw_); }

  // Rounded to 'places' decimals (0..4); negative places round to tens, hundreds...
  Decimal redondeado(int places, Redondeo modo = Redondeo::MitadArriba) const;

  // Plain text: '.' as decimal point, exactly 'places' decimals (default: as few as needed).
  QString toString(int places = -1) const;
  // Thousands grouped with ',' and '.' as decimal point, e.g. "50,000.75".
  QString toGrouped(int places = 2) const;

  friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
  friend constexpr bool operator==(Decimal a, Decimal b) = default;
  Decimal operator-() const { return fromRaw(-raw_); }
  Decimal& operator+=(Decimal o);
  Decimal& operator-=(Decimal o);
  friend Decimal operator+(Decimal a, Decimal b) { return a += b; }
  friend Decimal operator-(Decimal a, Decimal b) { return a -= b; }
  // Products and quotients are rounded half away from zero to four places.
  friend Decimal operator*(Decimal a, Decimal b);
  friend Decimal operator/(Decimal a, Decimal b);  // throws std::domain_error on zero
  // The same to four places with the rounding asked for (a figure that rounds its halves to even).
  static Decimal producto(Decimal a, Decimal b, Redondeo modo);
  static Decimal cociente(Decimal a, Decimal b, Redondeo modo);  // throws std::domain_error on zero

 private:
  static constexpr int64_t escalar(long long v) {
    if (v > INT64_MAX / kScale || v < INT64_MIN / kScale) throw std::overflow_error("Valor numérico fuera de rango");
    return int64_t(v) * kScale;
  }
  int64_t raw_ = 0;
};

// An amount typed by a user ("60000", "60,000.00", "50000.75"): nothing for letters, several decimal points,
// badly grouped thousands, more than two decimals or a billion pesos or more; a leading "-" only when allowed.
std::optional<Decimal> leer_monto(const QString& texto, bool negativo = false);

}  // namespace kv

Q_DECLARE_METATYPE(kv::Decimal)
