/*
 * Each function works from its arguments alone and keeps nothing between calls. numero_a_letras
 * cuts the whole part of an amount into groups of three digits, has agregarGrupo write each, and
 * adds the scale words and the currency itself. Redondear and redondear share one rounding rule,
 * on doubles and on the raw integer of a Decimal. The text functions change a copy, and
 * ValidarEmail stops at the first rule broken.
 */
#include "data/textos.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace kv {
namespace {

const char* const kCentenas[] = {"",
                                 "CIENTO ",
                                 "DOSCIENTOS ",
                                 "TRESCIENTOS ",
                                 "CUATROCIENTOS ",
                                 "QUINIENTOS ",
                                 "SEISCIENTOS ",
                                 "SETECIENTOS ",
                                 "OCHOCIENTOS ",
                                 "NOVECIENTOS "};
const char* const kDiezAQuince[] = {"DIEZ ", "ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE "};
const char* const kDecenas[] = {"",           "",         "",         "TREINTA ", "CUARENTA ",
                                "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA "};
const char* const kUnidades[] = {"", "UN ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};

// Words of one group of three digits; each word carries its trailing blank except the joined
// prefixes "DIECI" and "VEINTI".
void agregarGrupo(QString& texto, int grupo) {
  // 716 gives h = 7, t = 1, u = 6 and so SETECIENTOS DIECISEIS; a group of 0 adds nothing.
  int h = grupo / 100, t = grupo / 10 % 10, u = grupo % 10;
  if (h == 1)
    texto += (t == 0 && u == 0) ? "CIEN " : "CIENTO ";
  else
    texto += kCentenas[h];
  if (t == 1)
    texto += u <= 5 ? kDiezAQuince[u] : "DIECI";
  else if (t == 2)
    texto += u != 0 ? "VEINTI" : "VEINTE ";
  else
    texto += kDecenas[t];
  if (t > 2 && u > 0) texto += "Y ";
  // ONCE to QUINCE already contain their unit, so after a ten just 6 to 9 are added, completing
  // DIECI.
  if (u >= 6 || (u >= 1 && t != 1)) texto += kUnidades[u];
}

QString sinBlancosExtremos(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a] == u' ') ++a;
  while (b > a && s[b - 1] == u' ') --b;
  return s.mid(a, b - a);
}

bool permitidoEnEmail(QChar c) {
  char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-' ||
         u == u'_';
}

// First character outside the allowed set, whole even when it takes two UTF-16 units; empty if none.
QString caracterInvalido(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (permitidoEnEmail(s[i])) continue;
    // Half of a surrogate pair is no character by itself and would show as garbage in the message.
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) return s.mid(i, 2);
    return QString(s[i]);
  }
  return QString();
}

}  // namespace

QString numero_a_letras(Decimal monto, const QString& moneda, const QString& final, const QString& fraccion) {
  if (monto <= Decimal()) return QString();
  const int64_t entero = monto.entero();
  // Four groups hold twelve digits; a larger amount would lose its leading ones to the % 1000
  // below.
  if (entero >= 1'000'000'000'000LL) throw std::out_of_range("Monto demasiado grande para escribirlo en letras");
  const int64_t centavos = monto.fraccion().toScaled(-2, Redondeo::MitadPar);

  QString texto;
  const int64_t divisores[] = {1'000'000'000LL, 1'000'000LL, 1'000LL, 1LL};
  // 2'000'000'000 gives the groups 2, 0, 0, 0: DOS MIL from the first, then MILLONES although its
  // own group is 0, because text already stands before it.
  for (int i = 0; i < 4; ++i) {
    int grupo = int(entero / divisores[i] % 1000);
    agregarGrupo(texto, grupo);
    if (i == 0 || i == 2) {
      if (grupo != 0) texto += "MIL ";
    } else if (i == 1) {
      if (grupo == 1)
        texto += "MILLON ";
      else if (grupo != 0 || !texto.isEmpty())
        texto += "MILLONES ";
    }
  }
  // Spanish puts DE between a round million and the noun: 3'000'000 is TRES MILLONES DE PESOS,
  // while 3'500'000 ends in MIL and takes none.
  if (texto.endsWith("MILLON ") || texto.endsWith("MILLONES ")) texto += "DE ";
  texto += moneda + ' ';
  if (centavos > 0) texto += QString::number(centavos) + ' ' + fraccion;
  texto += ' ' + final;
  return texto;
}

double Redondear(int d, double x) {
  // Powers of ten up to 10^22 are exact doubles; dividing by them keeps 0.01-style factors out.
  const double p = std::pow(10.0, std::abs(d));
  const double y = d < 0 ? x * p : x / p;
  // std::round takes halves away from zero, so -2.5 would give -3; adding 0.01 makes it -2.49,
  // which rounds to -2, while 2.5 still goes to 3.
  const double r = (y - std::floor(y) == 0.5) ? std::round(y + 0.01) : std::round(y);
  return d < 0 ? r / p : r * p;
}

Decimal redondear(int d, Decimal x) {
  const int n = Decimal::kPlaces + d;  // digits of the raw value to round away
  if (n <= 0) return x;
  // The bound also keeps p and 2 * r within __int128, which ends near 1.7 * 10^38.
  if (n > 30) return Decimal();  // far beyond any int64: every value is nearer to 0
  __int128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  __int128 q = x.raw() / p, r = x.raw() % p;
  // With n = 2, raw -250 divides into q = -2, r = -50; this makes them -3 and 50, and the half
  // then lifts q to -2: the result is -200.
  if (r < 0) {  // floor division, so that halves go towards plus infinity
    r += p;
    --q;
  }
  if (2 * r >= p) ++q;
  const __int128 v = q * p;
  // Rounding can pass the ends of int64, so the product is checked in 128 bits before it is
  // narrowed.
  if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("Valor numérico fuera de rango");
  return Decimal::fromRaw(int64_t(v));
}

QString Htmlencode(const QString& s) {
  QString t = s;
  // The ampersand goes first: replaced later, it would also escape the & of the entities just
  // written.
  t.replace(u'&', QStringLiteral("&amp;"));
  t.replace(u'"', QStringLiteral("&quot;"));
  t.replace(u'<', QStringLiteral("&lt;"));
  t.replace(u'>', QStringLiteral("&gt;"));
  t.replace(u'\\', u'-');
  // The pair goes before its single characters, so a CR LF break becomes one blank and not two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(u'\r', u' ');
  t.replace(u'\n', u' ');
  return t;
}

QString Htmldecode(const QString& s) {
  QString t = s;
  t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  // Last, so that an escaped entity is decoded once: &amp;lt; becomes &lt; and not <.
  t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return t;
}

QString ReemplazarEnterYTab(const QString& s) {
  QString t = s;
  t.replace(u'\r', u' ');
  t.replace(u'\n', u' ');
  t.replace(u'\t', u' ');
  while (t.contains(QStringLiteral("  "))) t.replace(QStringLiteral("  "), QStringLiteral(" "));
  // One pass just about halves a run (five blanks, then three, two, one), hence the loop; at most
  // one blank is left at each end here.
  return sinBlancosExtremos(t);
}

bool ValidarEmail(const QString& direccion, QString& mensaje) {
  // Only the emptiness check trims; every other rule sees the address as typed.
  auto falla = [&mensaje](const QString& m) {
    mensaje = m;
    return false;
  };
  const QString& e = direccion;
  if (sinBlancosExtremos(e).isEmpty()) return falla("El campo de email está vacío");
  if (e.size() < 5) return falla("El email es demasiado corto (mínimo 5 caracteres)");
  const qsizetype arroba = e.indexOf(u'@');
  if (arroba < 0) return falla("Falta el símbolo @ en el email");
  if (e.indexOf(u'@', arroba + 1) >= 0) return falla("El email contiene más de un símbolo @");
  if (arroba == 0 || arroba == e.size() - 1) return falla("El símbolo @ no puede estar al inicio o al final");

  const QString local = e.left(arroba);
  const QString dominio = e.mid(arroba + 1);
  if (local.isEmpty()) return falla("La parte local (antes del @) está vacía");
  if (local.size() > 64) return falla("La parte local es demasiado larga (máximo 64 caracteres)");
  if (QString c = caracterInvalido(local); !c.isEmpty()) return falla("Carácter inválido en la parte local: " + c);
  if (local.startsWith(u'.') || local.endsWith(u'.'))
    return falla("La parte local no puede empezar o terminar con punto");
  if (local.contains(QStringLiteral(".."))) return falla("La parte local no puede tener puntos consecutivos");

  if (dominio.isEmpty()) return falla("La parte del dominio (después del @) está vacía");
  if (dominio.size() >= 256) return falla("El dominio es demasiado largo (máximo 255 caracteres)");
  if (!dominio.contains(u'.')) return falla("El dominio debe contener al menos un punto");
  if (dominio.startsWith(u'.') || dominio.startsWith(u'-') || dominio.endsWith(u'.') || dominio.endsWith(u'-'))
    return falla("El dominio no puede empezar o terminar con punto o guión");
  if (QString c = caracterInvalido(dominio); !c.isEmpty()) return falla("Carácter inválido en el dominio: " + c);
  // Counts what follows the last dot, known to exist by now: b.c leaves 3 - 1 - 1 = 1 and is
  // refused, b.co leaves 2.
  if (dominio.size() - dominio.lastIndexOf(u'.') - 1 < 2)
    return falla("La extensión del dominio debe tener al menos 2 caracteres");

  mensaje = "Email válido";
  return true;
}

}  // namespace kv
