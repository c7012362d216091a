/*
 * Runs the stored procedures that prepare a document's accounting entry, collects the errors they
 * leave in ERRORES and helps choose the interface they take as an argument. A compile-time table
 * ties each Contable to its procedures, document type and error types, and posting starts by
 * looking up that row. Control passes from contabilizar to prepare_contabilizacion, which runs a
 * procedure through seleccionar and calls lista_errores only when the answer counts errors.
 * contabiliza_pendiente is a later, separate step on the id that posting gave. The global fdm
 * supplies the connection and configuration, and carries the review flag out of contabilizar.
 */
#include "data/contabilizacion.h"

#include "data/dm.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"

namespace kv {

namespace {

// Each row names its procedures; a member finds its row by its place, which the check below keeps.
constexpr MiembroContable kMiembros[] = {
    {.miembro = Contable::recibo,
     .tipo = 61,
     .procedimiento = "contabil_recicaja",
     .niif = "contabil_recicaja_niif",
     .error_local = 61,
     .error_niif = 31,
     .ambos_libros = true,
     .documento = "recibo",
     .en_caja = true},
    {.miembro = Contable::recicaja,
     .tipo = 61,
     .procedimiento = "contabil_recicaja",
     .niif = "contabil_recicaja_niif",
     .error_local = 41,
     .error_niif = 31,
     .ambos_libros = true},
    {.miembro = Contable::reciprov,
     .tipo = 65,
     .procedimiento = "contabil_reciprov",
     .niif = "contabil_reciprov_niif",
     .error_local = 65,
     .error_niif = 31,
     .documento = "recibo provisional"},
    {.miembro = Contable::egreso,
     .tipo = 62,
     .procedimiento = "contabil_egreso",
     .niif = "contabil_egreso_niif",
     .error_local = 62,
     .error_niif = 31,
     .documento = "egreso"},
    {.miembro = Contable::trascaja,
     .tipo = 66,
     .procedimiento = "contabil_traslacaja",
     .niif = "contabil_traslacaja_niif",
     .error_local = 66,
     .error_niif = 31},
    {.miembro = Contable::consignatj,
     .tipo = 64,
     .procedimiento = "contabil_consignatar",
     .niif = "contabil_consignatar_niif",
     .error_local = 64,
     .error_niif = 31},
    {.miembro = Contable::factura,
     .tipo = 31,
     .procedimiento = "contabil_factura",
     .niif = nullptr,
     .error_local = 31,
     .error_niif = 0,
     .documento = "factura",
     .femenino = true,
     .en_caja = true},
    {.miembro = Contable::factprofv,
     .tipo = 50,
     .procedimiento = "contabil_factprofv",
     .niif = nullptr,
     .error_local = 50,
     .error_niif = 0},
    {.miembro = Contable::devolucion,
     .tipo = 33,
     .procedimiento = "contabil_devolcli",
     .niif = nullptr,
     .error_local = 33,
     .error_niif = 0,
     .documento = "devolución",
     .femenino = true},
    {.miembro = Contable::remiclie,
     .tipo = 32,
     .procedimiento = "contabil_remiclie",
     .niif = "contabil_remiclie_niif",
     .error_local = 32,
     .error_niif = 32,
     .documento = "remisión",
     .femenino = true},
    {.miembro = Contable::rutero,
     .tipo = 37,
     .procedimiento = "contabil_rutero",
     .niif = "contabil_rutero_niif",
     .error_local = 37,
     .error_niif = 1037,
     .titulo_niif = "Se presentaron los siguientes errores en la contabilización niif: "},
    {.miembro = Contable::notadb,
     .tipo = 41,
     .procedimiento = "contabil_notadbcl",
     .niif = "contabil_notadbcl_niif",
     .error_local = 41,
     .error_niif = 41,
     .documento = "nota débito",
     .femenino = true},
    {.miembro = Contable::notacr,
     .tipo = 42,
     .procedimiento = "contabil_notacrcl",
     .niif = "contabil_notacrcl_niif",
     .error_local = 42,
     .error_niif = 42,
     .documento = "nota crédito",
     .femenino = true},
    {.miembro = Contable::aplica,
     .tipo = 43,
     .procedimiento = "contabil_aplicacl",
     .niif = "contabil_aplicacl_niif",
     .error_local = 43,
     .error_niif = 31,
     .documento = "aplicación",
     .femenino = true},
    {.miembro = Contable::deterioro,
     .tipo = 47,
     .procedimiento = "contabil_deterioro",
     .niif = nullptr,
     .error_local = 47,
     .error_niif = 0},
    {.miembro = Contable::consigna,
     .tipo = 71,
     .procedimiento = "CONTABIL_CONSIGNA",
     .niif = "contabil_consigna_niif",
     .error_local = 71,
     .error_niif = 31},
    {.miembro = Contable::notadebito,
     .tipo = 74,
     .procedimiento = "CONTABIL_NOTADBBC",
     .niif = "contabil_notadbbc_niif",
     .error_local = 74,
     .error_niif = 31},
    {.miembro = Contable::notacredito,
     .tipo = 75,
     .procedimiento = "CONTABIL_NOTACRBC",
     .niif = "contabil_notacrbc_niif",
     .error_local = 75,
     .error_niif = 31},
    {.miembro = Contable::devolcheq,
     .tipo = 77,
     .procedimiento = "CONTABIL_DEVOLCHEQ",
     .niif = "contabil_devolcheq_niif",
     .error_local = 77,
     .error_niif = 31,
     .documento = "devolución del cheque",
     .femenino = true},
    {.miembro = Contable::traslacuenta,
     .tipo = 76,
     .procedimiento = "CONTABIL_TRASCUENTA",
     .niif = "contabil_trascuenta_niif",
     .error_local = 76,
     .error_niif = 31},
    {.miembro = Contable::entrada,
     .tipo = 11,
     .procedimiento = "contabil_entrada",
     .niif = "contabil_entrada_niif",
     .error_local = 11,
     .error_niif = 11,
     .documento = "entrada",
     .femenino = true},
    {.miembro = Contable::salida,
     .tipo = 12,
     .procedimiento = "contabil_salida",
     .niif = "contabil_salida_niif",
     .error_local = 12,
     .error_niif = 11,
     .documento = "salida",
     .femenino = true},
    {.miembro = Contable::traslamercancia,
     .tipo = 13,
     .procedimiento = "contabil_traslamercancia",
     .niif = "contabil_trasmerc_niif",
     .error_local = 13,
     .error_niif = 11,
     .documento = "traslado"},
    {.miembro = Contable::ajuste,
     .tipo = 14,
     .procedimiento = "contabil_ajuste",
     .niif = "contabil_ajuste_niif",
     .error_local = 14,
     .error_niif = 11,
     .documento = "ajuste"},
    {.miembro = Contable::ensamble,
     .tipo = 15,
     .procedimiento = "contabil_ensamble",
     .niif = "contabil_ensamble_niif",
     .error_local = 15,
     .error_niif = 11,
     .documento = "ensamble"},
    {.miembro = Contable::desensamble,
     .tipo = 16,
     .procedimiento = "contabil_desensamble",
     .niif = "contabil_desensamble_niif",
     .error_local = 16,
     .error_niif = 11,
     .documento = "desensamble"},
    {.miembro = Contable::factcomp,
     .tipo = 21,
     .procedimiento = "contabil_factcomp",
     .niif = "contabil_factcomp_niif",
     .error_local = 21,
     .error_niif = 31,
     .titulo_local = "Se presentaron los siguientes errores en la contabilización 2649: ",
     .titulo_niif = "Se presentaron los siguientes errores en la contabilización NIIF: ",
     .documento = "factura de compra",
     .femenino = true},
    {.miembro = Contable::remiprov,
     .tipo = 22,
     .procedimiento = "contabil_remiprov",
     .niif = "contabil_remiprov_niif",
     .error_local = 24,
     .error_niif = 31,
     .documento = "remisión de proveedor",
     .femenino = true},
    {.miembro = Contable::devolcomp,
     .tipo = 24,
     .procedimiento = "contabil_devolcomp",
     .niif = "contabil_devolcomp_niif",
     .error_local = 24,
     .error_niif = 31,
     .documento = "devolución en compra",
     .femenino = true},
    {.miembro = Contable::notadbpr,
     .tipo = 51,
     .procedimiento = "contabil_notadbpr",
     .niif = "contabil_notadbpr_niif",
     .error_local = 51,
     .error_niif = 31,
     .documento = "cargo en cuenta"},
    {.miembro = Contable::notacrpr,
     .tipo = 52,
     .procedimiento = "contabil_notacrpr",
     .niif = "contabil_notacrpr_niif",
     .error_local = 52,
     .error_niif = 31,
     .documento = "descuento en cuenta"},
    {.miembro = Contable::aplicapr,
     .tipo = 53,
     .procedimiento = "contabil_aplicapr",
     .niif = "contabil_aplicapr_niif",
     .error_local = 53,
     .error_niif = 31,
     .documento = "aplicación",
     .femenino = true},
    {.miembro = Contable::facturai,
     .tipo = 137,
     .procedimiento = "contabil_factcomp_int",
     .niif = "contabil_factcomp_intn",
     .error_local = 137,
     .error_niif = 1137,
     .documento = "factura de importación",
     .femenino = true},
    {.miembro = Contable::cierrefaci,
     .tipo = 132,
     .procedimiento = "contabil_cierre_comp_int",
     .niif = nullptr,
     .error_local = 137,
     .error_niif = 0,
     .documento = "cierre de la importación"},
};

// Evaluated by the compiler, so a row inserted, removed or moved out of step with the enum stops
// the build instead of posting a document with another member's procedures.
constexpr bool en_su_lugar() {
  for (std::size_t i = 0; i < std::size(kMiembros); ++i)
    if (kMiembros[i].miembro != static_cast<Contable>(i)) return false;
  // The loop alone would accept a table whose last rows are missing, and looking those members up
  // would then read past the array. The count is taken from cierrefaci, so a member added after it
  // needs its row and also this line changed.
  return std::size(kMiembros) == static_cast<std::size_t>(Contable::cierrefaci) + 1;
}
static_assert(en_su_lugar(), "the posting table has one row per member, in the order of Contable");

}  // namespace

std::span<const MiembroContable> miembros_contables() { return kMiembros; }

// Plain indexing without a range check: the static_assert covers the declared enumerators, but a
// Contable cast from an arbitrary integer would read outside the table.
const MiembroContable& miembro_contable(Contable miembro) { return kMiembros[static_cast<std::size_t>(miembro)]; }

namespace {

// Heading for the rows that leave titulo_local or titulo_niif null.
const char* kTituloComun = "Se presentaron los siguientes errores en la contabilización: ";

// The errors the member's procedure wrote for this document. NIIF errors of most documents share one type, so
// the rows are also told apart by the type of the document that was posted.
QString lista_errores(Transaction& t, int tipo_error, int tipo_doc, int id_doc, const char* titulo) {
  // The arguments follow the order of the placeholders, not that of the parameters: ERRO_TIPODOC
  // takes the error type and ERRO_TIPOORI the document type. For the NIIF errors of a recibo with
  // id 7 the values are 31, 7, 61; for an egreso with the same id they are 31, 7, 62, so neither
  // list picks up the other's rows.
  auto filas = kv::filas(t,
                         "SELECT ERRO_CODIGO, ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = ? "
                         "AND ERRO_TIPOORI = ? ORDER BY ERRO_ID",
                         {tipo_error, id_doc, tipo_doc});
  QString texto = titulo ? titulo : kTituloComun;
  // Each error adds "code:text " to the same line, in ERRO_ID order. With no matching rows the
  // result is the heading alone, so the caller still has a message to show when the procedure
  // counted errors.
  for (const auto& f : filas) texto += texto_valor(f[0]).trimmed() + ":" + f[1].toString() + " ";
  return texto;
}

// Runs a selectable procedure and gives its first row, or nothing when it returns none. Later rows
// are ignored.
std::optional<QVariantList> seleccionar(Transaction& t, const QString& procedimiento, const QVariantList& args) {
  QStringList marcas;
  // One marker per argument, so the same function serves the calls with two and with three: three
  // arguments give "(?, ?, ?)".
  for (int i = 0; i < args.size(); ++i) marcas << "?";
  // A procedure name can't be a bound parameter, so it is joined into the text; the callers here
  // take it from the constant table. The values themselves are bound.
  auto filas = kv::filas(t, "SELECT * FROM " + procedimiento + "(" + marcas.join(", ") + ")", args);
  if (filas.empty()) return std::nullopt;
  return filas.front();
}

}  // namespace

// Row layout relied on below: column 0 is the error count, 1 the review flag, 2 the entry's id; a
// call that writes both books adds the twin's count and flag in 3 and 4. Nothing is committed
// here, so the entry and its error rows stand or fall with the caller's transaction.
Contabilizacion prepare_contabilizacion(Transaction& t, Contable miembro, int id_doc, int id_interfaz,
                                        const QDate& fecha) {
  const MiembroContable& m = miembro_contable(miembro);
  Contabilizacion r;
  // Rows without a twin stop at the null test and never read the configuration. The comparison
  // includes the opening year itself: with 2015 configured, a document of 2014 posts only the
  // local book and one of 2015 posts both. An invalid QDate has year 0, so it falls before any
  // positive opening year.
  const bool con_niif =
      m.niif && fecha.year() >= fdm->configuracion_entera("CONTABILIDAD", "GENERAL", "ANO BALANCE DE APERTURA NIIF");
  const bool de_una_vez = con_niif && m.ambos_libros;
  auto fila = de_una_vez ? seleccionar(t, m.procedimiento, {id_doc, id_interfaz, QString("S")})
                         : seleccionar(t, m.procedimiento, {id_doc, id_interfaz});
  // No row means nothing was prepared: the result keeps id 0, no review and no messages.
  if (!fila) return r;
  // Taken before the errors are looked at, so an entry with errors still gives its id; a caller
  // must not read a nonzero id as an error-free posting.
  r.id = fila->value(2).toInt();
  QString revisar = fila->value(1).toString();
  // Local errors end the work: a separate twin is not run, and when one call wrote both books the
  // twin's columns are not looked at. The review flag is then the local one. Since the NIIF branch
  // is the alternative to this one, at most one message is produced per posting.
  if (fila->value(0).toInt() > 0) {
    r.mensajes << lista_errores(t, m.error_local, m.tipo, id_doc, m.titulo_local);
  } else if (con_niif) {
    // The twin's answer: from the same row, or from the twin itself.
    std::optional<QVariantList> niif;
    if (de_una_vez) {
      // A null flag in column 4 counts as no answer from the twin. Otherwise columns 3 and 4
      // become 0 and 1 of a small row, the same shape the separate twin returns, so the lines
      // below treat both cases alike.
      if (!fila->value(4).isNull()) niif = QVariantList{fila->value(3), fila->value(4)};
    } else {
      // The twin receives the id the local procedure has just given, so it can't run before it.
      niif = seleccionar(t, m.niif, {id_doc, id_interfaz, r.id});
    }
    // Once the twin is due, its flag replaces the local one, and a missing answer clears it: local
    // "S" with twin "N", or with no twin row, ends as no review.
    revisar = niif ? niif->value(1).toString() : QString();
    if (niif && niif->value(0).toInt() > 0) r.mensajes << lista_errores(t, m.error_niif, m.tipo, id_doc, m.titulo_niif);
  }
  // Trimmed because a fixed-width character column comes padded with blanks; anything but a
  // capital "S", including null, means no review.
  r.revisar = revisar.trimmed() == "S";
  return r;
}

// On failure the exception reaches the caller after the work done so far is committed, which
// contabilizar_desde_vista relies on to tell a conflict with another desk from other database
// errors.
int contabilizar(Contable miembro, int id_doc, int id_interfaz, const QDate& fecha) {
  // The procedures write, so the call commits.
  Transaction t(fdm->Ketrova);
  Contabilizacion r;
  try {
    r = prepare_contabilizacion(t, miembro, id_doc, id_interfaz, fecha);
  } catch (...) {
    // What ran before the failure stays prepared, as when each procedure committed by itself.
    fdm->revisar_contabilizacion = false;
    // A failure of this commit is dropped so that the rethrow below carries the original error,
    // the one that explains what went wrong.
    try {
      t.commit();
    } catch (const std::exception&) {
    }
    throw;
  }
  // Commits before showing messages, so no transaction stays open while the user reads a dialog.
  // Being outside the try, a commit that fails here is not attempted a second time.
  t.commit();
  for (const auto& texto : r.mensajes) kv::mostrar(texto);
  // Views read this flag straight after the call to decide on the review, so it is set on each
  // normal return, also to false; a value left from an earlier document would otherwise apply to
  // this one.
  fdm->revisar_contabilizacion = r.revisar;
  return r.id;
}

// For a caller that must make the voucher in the same transaction as its own checks, as
// haga_comprobante does while it holds the entry's row locked. The commit is left to that caller.
void contabiliza_pendiente(Transaction& t, int id_contabilizacion) {
  kv::ejecutar(t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {id_contabilizacion});
}

void contabiliza_pendiente(int id_contabilizacion) {
  kv::ejecutar(fdm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {id_contabilizacion});
}

std::vector<std::pair<int, QString>> interfaces(const TablaInterfaz& t, int tipo, const QString& prefijo,
                                                int cuenta_banco, Transaction* en) {
  // Table and column names go in as text because they can't be bound; they come from the area's
  // TablaInterfaz. The type, prefix and account are bound values.
  QString sql = QString("SELECT %1 AS ID, %2 AS NOMBRE FROM %3 WHERE TIDO_COD = ? AND PREF_PRE = ?")
                    .arg(t.clave, t.nombre, t.tabla);
  QVariantList params{tipo, prefijo};
  // Account 0 still filters; only a negative value, such as the default -1, leaves the condition
  // out. The parameter is appended together with its marker so both lists keep the same order.
  if (cuenta_banco >= 0) {
    sql += " AND CUBA_COD = ?";
    params << cuenta_banco;
  }
  sql += QString(" ORDER BY %1").arg(t.clave);
  std::vector<std::pair<int, QString>> r;
  // Reading through the caller's transaction lets the query see that transaction's own uncommitted
  // changes.
  for (const auto& f : en ? kv::filas(*en, sql, params) : kv::filas_leidas(fdm->Ketrova, sql, params))
    r.emplace_back(f[0].toInt(), f[1].toString());
  return r;
}

std::optional<int> elegir_interfaz(QObject* dueno, const std::vector<std::pair<int, QString>>& filas, bool preguntar,
                                   const QString& mensaje_falta) {
  Q_UNUSED(dueno);
  // Tested before preguntar, so the missing interface is reported even to a caller that asked for
  // no questions.
  if (filas.empty()) {
    kv::mostrar(mensaje_falta);
    return std::nullopt;
  }
  // With preguntar false even a single fitting row is not chosen, so an empty result doesn't by
  // itself mean that no interface exists.
  if (!preguntar) return std::nullopt;
  if (filas.size() == 1) return filas.front().first;
  // The chooser is a window: it is opened by class name on the rows, and the cursor gives the choice.
  ClientDataSet opciones("CInterfaces");
  // Both fields are defined before crear builds the dataset, and their names are the ones the rows
  // are written with and the choice is read by.
  for (const auto& [nombre, tipo] : {std::pair{"ID", QMetaType::Int}, std::pair{"NOMBRE", QMetaType::QString}}) {
    Campo c;
    c.nombre = nombre;
    c.tipo = tipo;
    opciones.definir_campo(c);
  }
  opciones.crear();
  for (const auto& [id, nombre] : filas) {
    opciones.agregar();
    opciones.set_valor("ID", id);
    opciones.set_valor("NOMBRE", nombre);
    opciones.grabar();
  }
  // The window runs first, and the dataset is tested afterwards so that ID is not read from an
  // empty one.
  if (!ejecutar_eleccion("Tfpreginterfaz", opciones) || opciones.vacio()) return std::nullopt;
  return opciones.valor("ID").toInt();
}

// Uses the first column of the first row. No row gives an empty string, and value(0) also
// tolerates a row without columns.
QString nombre_copia(int tipo, int id) {
  auto filas = kv::filas_leidas(fdm->Ketrova, "SELECT * FROM NRO_COPIA(?, ?)", {tipo, id});
  return filas.empty() ? QString() : texto_valor(filas.front().value(0));
}

}  // namespace kv
