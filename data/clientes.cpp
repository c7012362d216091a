/*
 * Backs the customer editor: small helpers turn its choices into stored masks and id lists and
 * check what was typed, while the functions that take an Attachment query the catalogues or write.
 * A store posts open edits, claims the customer's row by its version, applies the sets in one
 * transaction and confirms their change logs only after the commit. The commissions import pulls
 * lines from LectorCsv, looks up customer and article, and inserts on a single transaction, so an
 * exception before its commit stores nothing.
 */
#include "data/clientes.h"

#include <QFile>
#include <QHash>

#include <optional>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/errores.h"
#include "data/fb.h"
#include "platform/dialogos.h"

namespace kv::clientes {

// Entry i sets bit i: Tuesday and Sunday (entries 1 and 6) give 2 + 64 = 66.
int mascara_dias(const std::array<bool, 7>& dias) {
  int m = 0;
  for (int i = 0; i < 7; ++i)
    if (dias[i]) m |= 1 << i;
  return m;
}

// Inverse of mascara_dias: 66 gives entries 1 and 6 back. Bits above the seventh are ignored.
std::array<bool, 7> dias_de_mascara(int mascara) {
  std::array<bool, 7> d{};
  for (int i = 0; i < 7; ++i) d[i] = (mascara >> i) & 1;
  return d;
}

// Cuts at the first colon, so the description may hold others; a line without a colon is its own
// id.
QString id_de_linea(const QString& linea) { return linea.section(':', 0, 0).trimmed(); }

QString ids_elegidos(const QStringList& lineas) {
  QStringList ids;
  for (const QString& l : lineas)
    if (const QString id = id_de_linea(l); !id.isEmpty()) ids << id;
  return ids.join(',');
}

// Blank pieces are dropped: "1,,3" gives two ids and an empty list gives none.
QStringList ids_guardados(const QString& lista) {
  QStringList ids;
  for (const QString& p : lista.split(','))
    if (!p.trimmed().isEmpty()) ids << p.trimmed();
  return ids;
}

// Walks the rules in table order and stops at the first required value that is empty or only
// blanks. With nothing missing, `campo` is left untouched, so the caller goes by the returned
// message.
QString falta_en_cliente(const DatosCliente& d, bool datos_obligatorios, QString* campo) {
  struct Regla {
    const QString& valor;
    const char* columna;
    const char* mensaje;
    bool obligatoria;
  };
  // The order here is the order in which the user is told. The last four rows are required only
  // under datos_obligatorios.
  const Regla reglas[] = {
      {d.tipo_id, "TERC_TIPOID", "Falta ingresar el tipo de documento.", true},
      {d.nombre, "TERC_NOM", "Falta ingresar el nombre del tercero.", true},
      {d.ciudad, "CIUD_COD", "Falta ingresar la Ciudad", true},
      {d.cobrador, "COBR_COD", "Falta ingresar el Cobrador", true},
      {d.zona, "ZONA_COD", "Falta ingresar la Zona", true},
      {d.direccion, "TERC_DIR", "Falta ingresar la dirección del tercero.", datos_obligatorios},
      {d.telefono, "TERC_TEL", "Falta ingresar el teléfono del tercero.", datos_obligatorios},
      {d.correo, "TERC_EMAIL", "Falta ingresar el correo electrónico del tercero.", datos_obligatorios},
      {d.pais, "PAIS_ID", "Falta ingresar el país del tercero.", datos_obligatorios},
  };
  for (const Regla& r : reglas)
    if (r.obligatoria && r.valor.trimmed().isEmpty()) {
      if (campo) *campo = r.columna;
      return QString::fromUtf8(r.mensaje);
    }
  return {};
}

// An empty code passes, since whether the field may be empty is another check's business.
// Otherwise the code must exist, be active where the catalogue has a status, and belong to the
// user's branch or to none.
bool valido_para_sucursal(Attachment& att, Catalogo c, const QString& codigo, int sucursal_usuario) {
  const QString v = codigo.trimmed();
  if (v.isEmpty()) return true;
  QString sql;
  QVariant clave = v;
  switch (c) {
    case Catalogo::Vendedor:
      sql = "SELECT COUNT(*) FROM VENDEDORES WHERE VEND_COD = ? AND VEND_ESTADO = 'A'";
      break;
    case Catalogo::Cobrador:
      sql = "SELECT COUNT(*) FROM COBRADORES WHERE COBR_COD = ? AND COBR_ESTADO = 'S'";
      break;
    case Catalogo::Zona:
      sql = "SELECT COUNT(*) FROM ZONAS WHERE ZONA_COD = ?";
      break;
  }
  // Sellers and collectors are looked up by number, so a code that is not one is refused without a
  // query; a zone's code stays text.
  if (c != Catalogo::Zona) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) return false;
    clave = n;
  }
  QVariantList params{clave};
  // A row with branch NULL or 0 serves every branch: a user of branch 3 finds rows of 3, 0 and
  // NULL. A user without a branch gets no filter.
  if (sucursal_usuario != 0) {
    sql += " AND COALESCE(SUCU_ID, 0) IN (?, 0)";
    params << sucursal_usuario;
  }
  return valor_unico(att, sql, params).toInt() > 0;
}

QString mensaje_no_valido(Catalogo c) {
  switch (c) {
    case Catalogo::Vendedor:
      return "El vendedor indicado no existe, no esta activo o no esta asociado a la agencia.";
    case Catalogo::Cobrador:
      return "El cobrador indicado no existe, no esta activo o no esta asociado a la agencia.";
    case Catalogo::Zona:
      return "La zona indicada no existe o no esta asociada a la agencia.";
  }
  return {};
}

QString mensaje_recargar() {
  return QString::fromUtf8(
      "Otro usuario grabó este cliente mientras usted lo editaba. Cierre la ventana y ábrala de nuevo para ver "
      "sus cambios; lo que usted escribió no se grabó.");
}

Grabacion grabar_cliente(Attachment& att, RegistroCliente& r) {
  ClientDataSet* sets[] = {r.tercero, r.cliente, r.sucursales, r.contactos, r.comisiones};
  // Posting comes before the NIT and version are read and before any change is applied, so a row
  // still being edited takes part in the store.
  for (ClientDataSet* ds : sets)
    if (ds && ds->activo() && ds->editando()) ds->grabar();
  const QString nit = r.tercero->texto("TERC_NIT").trimmed();
  // A customer without a stored row has no version to compare, so the check below is skipped for
  // it.
  const bool cliente_nuevo = r.cliente->vacio() || r.cliente->insertada();
  const int version = r.cliente->vacio() ? 0 : r.cliente->valor("CLIE_VERSION").toInt();
  try {
    Transaction t(att);
    if (!cliente_nuevo) {
      // Locks the customer's row for this store; a desk that stored it since this one read it has raised it.
      if (ejecutar(t, "UPDATE CLIENTES SET CLIE_VERSION = CLIE_VERSION + 1 WHERE TERC_NIT = ? AND CLIE_VERSION = ?",
                   {nit, version}) == 0) {
        // No row matched: read at version 4 and stored elsewhere as 5, the WHERE finds nothing.
        // The transaction ends before the message, which may stay open as long as the user likes.
        t.rollback();
        mostrar(mensaje_recargar());
        return Grabacion::Recargar;
      }
    }
    for (ClientDataSet* ds : sets)
      if (ds && ds->activo()) ds->aplicar_cambios(t);
    // Written after the sets so that the row ends at 0 for a new customer, or one above the
    // version read, whatever the sets put there.
    ejecutar(t, "UPDATE CLIENTES SET CLIE_VERSION = ? WHERE TERC_NIT = ?", {cliente_nuevo ? 0 : version + 1, nit});
    t.commit();
  } catch (const DbError& e) {
    // Rolled back by now: nothing is shown while a lock is held.
    if (e.es_conflicto()) {
      mostrar(mensaje_recargar());
      return Grabacion::Recargar;
    }
    fdm->ManejarError(r.tercero, r.tercero, e);
    return Grabacion::Rechazado;
  }
  // Reached only after the commit; confirming earlier would lose the pending changes if the store
  // failed.
  for (ClientDataSet* ds : sets)
    if (ds && ds->activo()) ds->confirmar_cambios();
  return Grabacion::Grabado;
}

// --- CSV ---------------------------------------------------------------------------------------------------------

bool LectorCsv::leer(char& c) {
  // Refills in blocks of 64 KB; an empty read is taken as the end. leidos_ counts bytes handed
  // out, not bytes fetched, so progress follows the parsing.
  if (pos_ >= buf_.size()) {
    buf_ = d_.read(64 * 1024);
    pos_ = 0;
    if (buf_.isEmpty()) return false;
  }
  c = buf_[pos_++];
  ++leidos_;
  return true;
}

// Runs byte by byte, with quotes switching `comillas` and not being kept. An empty line gives one
// empty field, so false means only the end of the text.
bool LectorCsv::siguiente(QStringList& campos) {
  constexpr int kMaxCampos = 51;
  // Counted in bytes, before the UTF-8 decoding. Excess bytes are still read and dropped, so
  // separators and line ends keep their effect.
  constexpr int kMaxLargo = 255;
  campos.clear();
  QByteArray campo;
  bool comillas = false;
  bool algo = false;
  char c;
  auto cerrar_campo = [&] {
    if (campos.size() < kMaxCampos) campos << QString::fromUtf8(campo);
    campo.clear();
  };
  while (leer(c)) {
    // The CR already ended the line in the previous call, so the flag lives in the object.
    // Skipping the LF before `algo` is set keeps a final CR LF from producing an extra line.
    if (pendiente_lf_) {
      pendiente_lf_ = false;
      if (c == '\n') continue;  // the LF of CR LF
    }
    algo = true;
    if (c == '"') {
      comillas = !comillas;
    } else if (c == '\r' || c == '\n') {
      // A line ends here even inside quotes (the quoting ends with it).
      pendiente_lf_ = c == '\r';
      cerrar_campo();
      ++linea_;
      return true;
    } else if (c == ',' && !comillas) {
      cerrar_campo();
    } else if (campo.size() < kMaxLargo) {
      campo += c;
    }
  }
  if (!algo) return false;
  cerrar_campo();
  ++linea_;
  return true;
}

ResultadoImportacion importar_comisiones(Attachment& att, const QString& ruta,
                                         const std::function<bool(int)>& progreso) {
  if (ruta.trimmed().isEmpty())
    throw ErrorImportacion("Debe indicar la ruta del archivo que contiene los datos a importar");
  QFile f(ruta.trimmed());
  if (!f.open(QIODevice::ReadOnly))
    throw ErrorImportacion(
        "Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté abierto en otra aplicación "
        "en este momento.");
  // At least 1, so the percentage never divides by zero.
  const qint64 total = std::max<qint64>(f.size(), 1);
  ResultadoImportacion res;
  Transaction t(att);
  Statement ins(t,
                "INSERT INTO COMISIONES_CLIENTE_ARTICULO (TERC_NIT, CLSU_COD, ARTI_COD, CCAR_COMVTA, CCAR_COMCOB) "
                "VALUES (?, ?, ?, ?, ?)");
  Statement cli(t,
                "SELECT COUNT(*) FROM TERCEROS T JOIN CLIENTES C ON C.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = ? "
                "AND T.TERC_CLIE = 'S'");
  Statement art(t, "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = ?");
  // Remember both answers, found and not found, so a code repeated through the file is queried
  // once.
  QHash<QString, bool> clientes, articulos;
  auto existe = [](Statement& s, QHash<QString, bool>& cache, const QString& clave) {
    auto it = cache.constFind(clave);
    if (it != cache.cend()) return *it;
    s.bind(0, clave);
    s.ejecutar();
    const bool si = s.next() && s.valor(0).toInt() > 0;
    // The statement is run again for the next key, so its cursor is closed first.
    s.cerrar();
    cache.insert(clave, si);
    return si;
  };
  LectorCsv lector(f);
  QStringList campos;
  int ultimo = -1;
  while (lector.siguiente(campos)) {
    const int pct = int(lector.leidos() * 100 / total);
    // Called only when the whole percentage changes; starting from -1 lets the first line report
    // even 0.
    if (progreso && pct != ultimo) {
      ultimo = pct;
      if (!progreso(pct)) throw ErrorImportacion("Importación cancelada.");
    }
    // A field the line lacks reads as empty, so short lines need no separate check.
    auto campo = [&](int i) { return i < campos.size() ? campos[i].trimmed() : QString(); };
    const QString nit = campo(0), sucursal = campo(1), articulo = campo(2);
    // The lookups run only once the three keys are present, the customer before the article.
    if (nit.isEmpty() || sucursal.isEmpty() || articulo.isEmpty() || !existe(cli, clientes, nit) ||
        !existe(art, articulos, articulo)) {
      ++res.omitidas;
      continue;
    }
    const QString linea = "Línea " + QString::number(lector.linea()) + ": ";
    auto numero = [&](int i) -> QVariant {
      const QString v = campo(i);
      if (v.isEmpty()) return QVariant::fromValue(Decimal());
      const std::optional<Decimal> d = Decimal::parse(v);
      if (!d) throw ErrorImportacion((linea + "la comisión \"" + v + "\" no es un número.").toStdString());
      return QVariant::fromValue(*d);
    };
    ins.bind(0, nit).bind(1, sucursal.left(10)).bind(2, articulo).bind(3, numero(3)).bind(4, numero(4));
    try {
      ins.ejecutar();
    } catch (const DbError& e) {
      throw ErrorImportacion((linea + anotar_y_traducir(e)).toStdString());
    }
    ++res.insertadas;
  }
  // The answer is ignored: after the last line the import can no longer be cancelled.
  if (progreso) progreso(100);
  t.commit();
  return res;
}

// The subject goes to CREV_EXPLICA, cut to 300 characters, and the body whole to CREV_OBS.
void registrar_correo_crm(Attachment& att, const QString& nit, const QVariant& asesor, const QString& asunto,
                          const QString& cuerpo) {
  ejecutar(att,
           "INSERT INTO CRM_EVENTOS (CREV_TIPO, CREV_ORIGEN, CREV_FECHA, CREV_HORA, CREV_MOTIVO, CREV_ASESOR, "
           "CREV_VALOR, CREV_EXPLICA, CREV_OBS, CREV_ACTIVIDAD, CRCL_NIT, CREV_ANULADO) "
           "VALUES (906, 0, CURRENT_DATE, CURRENT_TIME, 6, ?, 0, ?, ?, 0, ?, 'N')",
           {asesor, asunto.left(300), cuerpo, nit});
}

}  // namespace kv::clientes
