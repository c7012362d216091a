/*
 * Turns an imported text into point movements and keeps the redemption rows. An import passes
 * through three stages: lea_csv splits the bytes into fields, puntos_iniciales turns them into
 * typed rows, and importe_puntos_iniciales checks the codes and inserts. The line number travels
 * through all three, so a late refusal can still name its line. A redemption starts from
 * siguiente_numero or redencion_incompleta, is stored by grabe_redencion, and has to pass
 * anule_redencion before borre_redencion accepts it.
 */
#include "customers/puntos_datos.h"

#include <QSet>
#include <QVariant>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/numeracion.h"
#include "data/unidad_trabajo.h"

namespace kv::puntos {

std::function<void(const char* paso)> antes_de_paso;

namespace {

// grabe_redencion announces these names in this same order, and pasos_redencion hands out the
// list; a step added there belongs here too.
const PasosFlujo kPasosRedencion{"clave", "numero", "redencion", "confirmar"};

// A number typed in a file: "1500", "1500.5" or "1500,5".
std::optional<Decimal> numero(QString t) {
  t = t.trimmed();
  // The comma becomes a point when it is the sole kind of mark: "1500,5" is parsed as "1500.5". A
  // text holding both marks reaches the parser unchanged.
  if (t.contains(',') && !t.contains('.')) t.replace(',', '.');
  return Decimal::parse(t);
}

}  // namespace

// One pass with two flags: comillas while inside a quoted field, algo once the line holds a quote,
// a comma or a visible character. Latin-1 gives one character per byte, so no input fails to
// decode. A quote left open takes the rest of the text into its field.
std::vector<LineaArchivo> lea_csv(const QByteArray& contenido) {
  std::vector<LineaArchivo> lineas;
  const QString texto = QString::fromLatin1(contenido);
  QStringList campos;
  QString campo;
  bool comillas = false, algo = false;
  int numero_linea = 1, inicio = 1;
  auto cerrar_linea = [&] {
    campos << campo;
    // A line of blanks leaves algo false and is dropped, while a lone comma counts as a line with
    // two empty fields.
    if (algo) lineas.push_back({inicio, campos});
    campos.clear();
    campo.clear();
    algo = false;
  };
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (comillas) {
      if (c == '"') {
        if (i + 1 < texto.size() && texto[i + 1] == '"') {
          campo += '"';
          ++i;
        } else {
          comillas = false;
        }
      } else {
        // CR LF inside quotes counts once: the CR is passed over and the LF after it does the
        // counting. Both stay in the field.
        if (c == '\n' || (c == '\r' && !(i + 1 < texto.size() && texto[i + 1] == '\n'))) ++numero_linea;
        campo += c;
      }
      continue;
    }
    if (c == '"') {
      comillas = true;
      algo = true;
    } else if (c == ',') {
      campos << campo;
      campo.clear();
      algo = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      cerrar_linea();
      inicio = ++numero_linea;
    } else {
      campo += c;
      if (!c.isSpace()) algo = true;
    }
  }
  // Closes a last line without a line end. algo covers a text ending in a comma, where campo is
  // empty but the line still counts.
  if (algo || !campo.isEmpty()) cerrar_linea();
  return lineas;
}

std::vector<PuntosIniciales> puntos_iniciales(const std::vector<LineaArchivo>& lineas) {
  std::vector<PuntosIniciales> filas;
  for (const LineaArchivo& l : lineas) {
    const QString codigo = l.campos.value(0).trimmed();
    if (codigo.isEmpty()) continue;
    bool ok = false;
    // toInt refuses letters, decimals and values outside int, so a heading line with text in its
    // first field refuses the whole file.
    const int vendedor = codigo.toInt(&ok);
    if (!ok)
      throw ErrorArchivo(
          QString("Línea %1: el código de vendedor \"%2\" no es un número.").arg(l.numero).arg(codigo).toStdString());
    // value(1) gives an empty text for a line with a single field instead of reading past the end.
    const QString texto_puntos = l.campos.value(1).trimmed();
    const std::optional<Decimal> p = numero(texto_puntos);
    if (!p)
      throw ErrorArchivo(
          QString("Línea %1: los puntos \"%2\" no son un número.").arg(l.numero).arg(texto_puntos).toStdString());
    filas.push_back({l.numero, vendedor, *p});
  }
  return filas;
}

int importe_puntos_iniciales(Attachment& att, const std::vector<PuntosIniciales>& filas, const QDate& fecha,
                             const std::function<bool(int hechas)>& avance) {
  Transaction t(att);
  QSet<int> conocidos, desconocidos;
  // The whole list is checked before the first insert, and each code is looked up once: codes 5, 5
  // and 8 cost two queries.
  for (const PuntosIniciales& f : filas) {
    if (conocidos.contains(f.vendedor)) continue;
    if (valor_unico(t, "SELECT COUNT(*) FROM VENDEDORES WHERE VEND_COD = ?", {f.vendedor}).toInt() == 0)
      throw ErrorArchivo(QString("Línea %1: el vendedor %2 no existe. No se importó ningún punto.")
                             .arg(f.linea)
                             .arg(f.vendedor)
                             .toStdString());
    conocidos.insert(f.vendedor);
  }
  Statement s(t,
              "INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, PTVT_IDDOC, PTVT_DB, "
              "PTVT_CR, PTVT_SALDO) VALUES (0, ?, ?, 31, 0, ?, 0, 0)");
  int hechas = 0;
  for (const PuntosIniciales& f : filas) {
    s.bind_todos({f.vendedor, fecha, QVariant::fromValue(f.puntos)});
    s.ejecutar();
    ++hechas;
    // A false after the last row still cancels, because the commit comes after the loop.
    if (avance && !avance(hechas)) return 0;  // the transaction rolls back as it goes
  }
  t.commit();
  return hechas;
}

// Read without a lock, so it is a preview; grabe_redencion counts again. An empty table gives
// NULL, which turns into an empty text, then 0, then 1.
QString siguiente_numero(Attachment& att) {
  const QVariant v = valor_unico(att, "SELECT MAX(PTVR_NUMERO) FROM PUNTOS_VEND_REDENCION");
  return complete_numero(QString::number(v.toString().trimmed().toLongLong() + 1));
}

std::optional<Redencion> redencion_incompleta(Attachment& att) {
  const std::vector<QVariantList> f =
      filas(att,
            "SELECT PTVR_NUMERO, PTVR_FECHA, PTVR_VEND, PTVR_PUNTOS, PTVR_PREMIO FROM PUNTOS_VEND_REDENCION "
            "WHERE PTVR_ID = 0");
  if (f.empty()) return std::nullopt;
  Redencion r;
  r.numero = f[0][0].toString().trimmed();
  r.fecha = f[0][1].toDate();
  r.vendedor = f[0][2].toInt();
  r.puntos = decimal_de(f[0][3]);
  r.premio = f[0][4].toString();
  return r;
}

const QStringList& pasos_redencion() { return kPasosRedencion.nombres(); }

// The lambda is what gets repeated on a retry, so key, number and row are worked out afresh inside
// it, and r stays as the caller gave it; the result is a copy.
Redencion grabe_redencion(Attachment& att, Redencion r, bool incompleta) {
  // A new redemption takes its number under the lock of the redemptions' document type (81), so a desk storing one
  // meanwhile is waited for and its number followed; another desk's change of a row this store writes, or a number
  // it took without the lock, makes it count again (an attempt per desk). Completing the one left incomplete is
  // tried once: it is one row, and a desk that lost it to another finds it gone.
  const PoliticaReintento politica{.intentos = incompleta ? 1 : kIntentosEquipos, .clave_repetida = true};
  return UnidadTrabajo(att, politica, &kPasosRedencion, &antes_de_paso).ejecutar([&](UnidadTrabajo& u) {
    Transaction& t = u.t();
    const auto paso = [&u](const char* nombre) { u.paso(nombre); };
    paso("clave");
    const int id = valor_unico(t, "SELECT ID FROM CAMBIE_ID_REDPTOSV").toInt();
    paso("numero");
    QString numero_nuevo = r.numero;
    if (!incompleta) {
      // The lock has to come before the MAX: two desks that both read "000006" would both arrive
      // at "000007".
      u.bloquee_en_su_turno("SELECT TIDO_COD FROM TIPO_DOCUMENTO WHERE TIDO_COD = 81 WITH LOCK");
      const QVariant v = valor_unico(t, "SELECT MAX(PTVR_NUMERO) FROM PUNTOS_VEND_REDENCION");
      numero_nuevo = complete_numero(QString::number(v.toString().trimmed().toLongLong() + 1));
    }
    paso("redencion");
    // The UPDATE and the INSERT name these six columns in the same order, so one list serves both.
    const QVariantList valores = {id, numero_nuevo, r.fecha, r.vendedor, QVariant::fromValue(r.puntos), r.premio};
    if (incompleta) {
      // PTVR_ID = 0 finds the row and the new key replaces that 0, so a second completion matches
      // nothing and the throw leaves before the commit.
      if (ejecutar(t,
                   "UPDATE PUNTOS_VEND_REDENCION SET PTVR_ID = ?, PTVR_NUMERO = ?, PTVR_FECHA = ?, PTVR_VEND = ?, "
                   "PTVR_PUNTOS = ?, PTVR_PREMIO = ? WHERE PTVR_ID = 0",
                   valores) == 0)
        throw DbError("La redención incompleta ya no existe: otro usuario la registró o la eliminó.");
    } else {
      ejecutar(t,
               "INSERT INTO PUNTOS_VEND_REDENCION (PTVR_ID, PTVR_NUMERO, PTVR_FECHA, PTVR_VEND, PTVR_PUNTOS, "
               "PTVR_PREMIO, PTVR_ANULADO) VALUES (?, ?, ?, ?, ?, ?, 'N')",
               valores);
    }
    paso("confirmar");
    t.commit();
    Redencion hecha = r;
    hecha.id = id;
    hecha.numero = numero_nuevo;
    return hecha;
  });
}

// The state is tested in the WHERE itself, so a repeated cancellation changes no row and returns
// false.
bool anule_redencion(Attachment& att, int id) {
  Transaction t(att);
  const bool hecho =
      ejecutar(t, "UPDATE PUNTOS_VEND_REDENCION SET PTVR_ANULADO = 'S' WHERE PTVR_ID = ? AND PTVR_ANULADO = 'N'",
               {id}) > 0;
  t.commit();
  return hecho;
}

// The 'S' in the condition makes anule_redencion a precondition: a redemption still valid stays in
// place and yields false.
bool borre_redencion(Attachment& att, int id) {
  Transaction t(att);
  const bool hecho =
      ejecutar(t, "DELETE FROM PUNTOS_VEND_REDENCION WHERE PTVR_ID = ? AND PTVR_ANULADO = 'S'", {id}) > 0;
  t.commit();
  return hecho;
}

}  // namespace kv::puntos
