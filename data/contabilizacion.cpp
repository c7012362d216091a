#include "data/contabilizacion.h"

#include <cstring>
#include <stdexcept>

#include "data/dm.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"

namespace kv {

const std::vector<MiembroContable>& miembros_contables() {
  static const std::vector<MiembroContable> m = {
      {"contabilice_recibo", 61, "contabil_recicaja", "contabil_recicaja_niif", 61, 31, nullptr, nullptr, true},
      {"contabilice_recicaja", 61, "contabil_recicaja", "contabil_recicaja_niif", 41, 31, nullptr, nullptr, true},
      {"contabilice_reciprov", 65, "contabil_reciprov", "contabil_reciprov_niif", 65, 31},
      {"contabilice_egreso", 62, "contabil_egreso", "contabil_egreso_niif", 62, 31},
      {"contabilice_trascaja", 66, "contabil_traslacaja", "contabil_traslacaja_niif", 66, 31},
      {"contabilice_consignatj", 64, "contabil_consignatar", "contabil_consignatar_niif", 64, 31},
      {"contabilice_factura", 31, "contabil_factura", nullptr, 31, 0},
      {"contabilice_factprofv", 50, "contabil_factprofv", nullptr, 50, 0},
      {"contabilice_devolucion", 33, "contabil_devolcli", nullptr, 33, 0},
      {"contabilice_remiclie", 32, "contabil_remiclie", "contabil_remiclie_niif", 32, 32},
      {"contabilice_rutero", 37, "contabil_rutero", "contabil_rutero_niif", 37, 1037, nullptr,
       "Se presentaron los siguientes errores en la contabilización niif: "},
      {"contabilice_notadb", 41, "contabil_notadbcl", "contabil_notadbcl_niif", 41, 41},
      {"contabilice_notacr", 42, "contabil_notacrcl", "contabil_notacrcl_niif", 42, 42},
      {"contabilice_aplica", 43, "contabil_aplicacl", "contabil_aplicacl_niif", 43, 31},
      {"contabilice_deterioro", 47, "contabil_deterioro", nullptr, 47, 0},
      {"contabilice_consigna", 71, "CONTABIL_CONSIGNA", "contabil_consigna_niif", 71, 31},
      {"contabilice_notadebito", 74, "CONTABIL_NOTADBBC", "contabil_notadbbc_niif", 74, 31},
      {"contabilice_notacredito", 75, "CONTABIL_NOTACRBC", "contabil_notacrbc_niif", 75, 31},
      {"contabilice_devolcheq", 77, "CONTABIL_DEVOLCHEQ", "contabil_devolcheq_niif", 77, 31},
      {"contabilice_traslacuenta", 76, "CONTABIL_TRASCUENTA", "contabil_trascuenta_niif", 76, 31},
      {"contabilice_entrada", 11, "contabil_entrada", "contabil_entrada_niif", 11, 11},
      {"contabilice_salida", 12, "contabil_salida", "contabil_salida_niif", 12, 11},
      {"contabilice_traslamercancia", 13, "contabil_traslamercancia", "contabil_trasmerc_niif", 13, 11},
      {"contabilice_ajuste", 14, "contabil_ajuste", "contabil_ajuste_niif", 14, 11},
      {"contabilice_ensamble", 15, "contabil_ensamble", "contabil_ensamble_niif", 15, 11},
      {"contabilice_desensamble", 16, "contabil_desensamble", "contabil_desensamble_niif", 16, 11},
      {"contabilice_factcomp", 21, "contabil_factcomp", "contabil_factcomp_niif", 21, 31,
       "Se presentaron los siguientes errores en la contabilización 2649: ",
       "Se presentaron los siguientes errores en la contabilización NIIF: "},
      {"contabilice_remiprov", 22, "contabil_remiprov", "contabil_remiprov_niif", 24, 31},
      {"contabilice_devolcomp", 24, "contabil_devolcomp", "contabil_devolcomp_niif", 24, 31},
      {"contabilice_notadbpr", 51, "contabil_notadbpr", "contabil_notadbpr_niif", 51, 31},
      {"contabilice_notacrpr", 52, "contabil_notacrpr", "contabil_notacrpr_niif", 52, 31},
      {"contabilice_aplicapr", 53, "contabil_aplicapr", "contabil_aplicapr_niif", 53, 31},
      {"contabilice_facturai", 137, "contabil_factcomp_int", "contabil_factcomp_intn", 137, 1137},
      {"contabilice_cierrefaci", 132, "contabil_cierre_comp_int", nullptr, 137, 0},
  };
  return m;
}

const MiembroContable& miembro_contable(const char* metodo) {
  for (const auto& m : miembros_contables())
    if (std::strcmp(m.metodo, metodo) == 0) return m;
  throw std::invalid_argument(std::string("Método de contabilización desconocido: ") + metodo);
}

namespace {

const char* kTituloComun = "Se presentaron los siguientes errores en la contabilización: ";

// The errors the member's procedure wrote for this document. NIIF errors of most documents share one type, so
// the rows are also told apart by the type of the document that was posted.
QString lista_errores(Transaction& t, int tipo_error, int tipo_doc, int id_doc, const char* titulo) {
  auto filas = kv::filas(t,
                         "SELECT ERRO_CODIGO, ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = ? "
                         "AND ERRO_TIPOORI = ? ORDER BY ERRO_ID",
                         {tipo_error, id_doc, tipo_doc});
  QString texto = titulo ? titulo : kTituloComun;
  for (const auto& f : filas) texto += texto_valor(f[0]).trimmed() + ":" + f[1].toString() + " ";
  return texto;
}

std::optional<QVariantList> seleccionar(Transaction& t, const QString& procedimiento, const QVariantList& args) {
  QStringList marcas;
  for (int i = 0; i < args.size(); ++i) marcas << "?";
  auto filas = kv::filas(t, "SELECT * FROM " + procedimiento + "(" + marcas.join(", ") + ")", args);
  if (filas.empty()) return std::nullopt;
  return filas.front();
}

}  // namespace

Contabilizacion prepare_contabilizacion(Transaction& t, const MiembroContable& m, int id_doc, int id_interfaz,
                                        const QDate& fecha) {
  Contabilizacion r;
  const bool con_niif =
      m.niif && fecha.year() >= fdm->configuracion_entera("CONTABILIDAD", "GENERAL", "ANO BALANCE DE APERTURA NIIF");
  const bool de_una_vez = con_niif && m.ambos_libros;
  auto fila = de_una_vez ? seleccionar(t, m.procedimiento, {id_doc, id_interfaz, QString("S")})
                         : seleccionar(t, m.procedimiento, {id_doc, id_interfaz});
  if (!fila) return r;
  r.id = fila->value(2).toInt();
  QString revisar = fila->value(1).toString();
  if (fila->value(0).toInt() > 0) {
    r.mensajes << lista_errores(t, m.error_local, m.tipo, id_doc, m.titulo_local);
  } else if (con_niif) {
    // The twin's answer: from the same row, or from the twin itself.
    std::optional<QVariantList> niif;
    if (de_una_vez) {
      if (!fila->value(4).isNull()) niif = QVariantList{fila->value(3), fila->value(4)};
    } else {
      niif = seleccionar(t, m.niif, {id_doc, id_interfaz, r.id});
    }
    revisar = niif ? niif->value(1).toString() : QString();
    if (niif && niif->value(0).toInt() > 0) r.mensajes << lista_errores(t, m.error_niif, m.tipo, id_doc, m.titulo_niif);
  }
  r.revisar = revisar.trimmed() == "S";
  return r;
}

int contabilizar(const MiembroContable& m, int id_doc, int id_interfaz, const QDate& fecha) {
  // The procedures write, so the call commits.
  Transaction t(fdm->Ketrova);
  Contabilizacion r;
  try {
    r = prepare_contabilizacion(t, m, id_doc, id_interfaz, fecha);
  } catch (...) {
    // What ran before the failure stays prepared, as when each procedure committed by itself.
    fdm->revisar_contabilizacion = false;
    try {
      t.commit();
    } catch (const std::exception&) {
    }
    throw;
  }
  t.commit();
  for (const auto& texto : r.mensajes) kv::mostrar(texto);
  fdm->revisar_contabilizacion = r.revisar;
  return r.id;
}

void contabiliza_pendiente(Transaction& t, int id_contabilizacion) {
  kv::ejecutar(t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {id_contabilizacion});
}

void contabiliza_pendiente(int id_contabilizacion) {
  kv::ejecutar(fdm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {id_contabilizacion});
}

std::vector<std::pair<int, QString>> interfaces(const TablaInterfaz& t, int tipo, const QString& prefijo,
                                                int cuenta_banco, Transaction* en) {
  QString sql = QString("SELECT %1 AS ID, %2 AS NOMBRE FROM %3 WHERE TIDO_COD = ? AND PREF_PRE = ?")
                    .arg(t.clave, t.nombre, t.tabla);
  QVariantList params{tipo, prefijo};
  if (cuenta_banco >= 0) {
    sql += " AND CUBA_COD = ?";
    params << cuenta_banco;
  }
  sql += QString(" ORDER BY %1").arg(t.clave);
  std::vector<std::pair<int, QString>> r;
  for (const auto& f : en ? kv::filas(*en, sql, params) : kv::filas_leidas(fdm->Ketrova, sql, params))
    r.emplace_back(f[0].toInt(), f[1].toString());
  return r;
}

std::optional<int> elegir_interfaz(QObject* dueno, const std::vector<std::pair<int, QString>>& filas, bool preguntar,
                                   const QString& mensaje_falta) {
  Q_UNUSED(dueno);
  if (filas.empty()) {
    kv::mostrar(mensaje_falta);
    return std::nullopt;
  }
  if (!preguntar) return std::nullopt;
  if (filas.size() == 1) return filas.front().first;
  // The chooser is a window: it is opened by class name on the rows, and the cursor gives the choice.
  ClientDataSet opciones("CInterfaces");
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
  if (!ejecutar_eleccion("Tfpreginterfaz", opciones) || opciones.vacio()) return std::nullopt;
  return opciones.valor("ID").toInt();
}

QString nombre_copia(int tipo, int id) {
  auto filas = kv::filas_leidas(fdm->Ketrova, "SELECT * FROM NRO_COPIA(?, ?)", {tipo, id});
  return filas.empty() ? QString() : texto_valor(filas.front().value(0));
}

}  // namespace kv
