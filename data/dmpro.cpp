/*
 * Checks whether an article's resources allow it to be scheduled and chooses the production
 * interface. Both public checks run through verifique, each passing its own id member by
 * reference, so a check replaces only the rows of its own kind. They share CValdisponrec, which
 * therefore holds the result of whichever check ran last. The checks need fdm to be set, while the
 * constructor and destructor accept a null one.
 */
#include "data/dmpro.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "platform/dialogos.h"

namespace {
const kv::TablaInterfaz kProduccion{"INTERFAZ_PRODUCCION", "INPR_ID", "INPR_NOMBRE"};
const char* kBorrarConsolidado = "DELETE FROM PROD_PLANPROD_CONSOLIDADO WHERE PRCOP_USO_CONSEC = ?";
}  // namespace

Tfdmpro::Tfdmpro(QObject* parent) : QObject(parent) {
  setObjectName("fdmpro");
  CValdisponrec = new kv::ClientDataSet("CValdisponrec", this);
  // The five markers are filled by verifique in this order: article, date, unit, quantity,
  // consolidation id.
  CValdisponrec->set_sql("SELECT * FROM DISPONIBILIDAD_RECURSOS(?, ?, ?, ?, 'N', ?) WHERE DISPONIBLE = 'N'");
  if (fdm) CValdisponrec->set_conexion(&fdm->Ketrova);
}

Tfdmpro::~Tfdmpro() {
  for (int id : {consolidado_, consolidado_grilla_}) {
    if (id == 0 || !fdm) continue;
    // The try sits inside the loop so that a failed delete of the first id still lets the second
    // be tried, and no std::exception leaves the destructor.
    try {
      kv::ejecutar(fdm->Ketrova, kBorrarConsolidado, {id});
    } catch (const std::exception&) {
      // Leaving: a lost connection leaves the rows for the next start to ignore (nothing reads an old id).
    }
  }
  if (fdmpro == this) fdmpro = nullptr;
}

bool Tfdmpro::recurso_insuficiente(const QString& articulo, const QString& unidad, kv::Decimal cantidad,
                                   const QDate& fecha) {
  return verifique(consolidado_, articulo, unidad, cantidad, fecha, false);
}

bool Tfdmpro::recurso_insuficiente_grilla(const QString& articulo, const QString& unidad, kv::Decimal cantidad,
                                          const QDate& fecha) {
  return verifique(consolidado_grilla_, articulo, unidad, cantidad, fecha, true);
}

bool Tfdmpro::verifique(int& consolidado, const QString& articulo, const QString& unidad, kv::Decimal cantidad,
                        const QDate& fecha, bool grilla) {
  if (articulo.isEmpty()) return false;
  {
    kv::Transaction t(fdm->Ketrova);
    if (consolidado != 0) kv::ejecutar(t, kBorrarConsolidado, {consolidado});
    const int nuevo = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_ARBOLPROD").toInt();
    CValdisponrec->set_parametros({articulo, fecha, unidad, QVariant::fromValue(cantidad), nuevo});
    CValdisponrec->abrir(t);
    t.commit();
    // The member takes the new id only after the commit. If a step above throws, it keeps the old
    // id, whose rows the rollback restores, and the next check can still delete them.
    consolidado = nuevo;
  }
  // No rows means no resource is short.
  if (CValdisponrec->vacio()) return true;

  const QString accion = fdm->configuracion("PRODUCCION", "DOCUMENTOS", "ACCION A TOMAR SI EL RECURSO ES INSUFICIENTE");
  const QString texto = "El artículo " + articulo + " No cuenta con los recursos sufientes para ser programado ";
  const QString texto_caja = grilla ? texto + "en la fecha " + fecha.toString("yyyy/MM/dd") : texto;
  if (accion == "AVISAR") {
    fdm->mostrar_advertencia(texto);
  } else if (accion == "AVISARG") {
    kv::mostrar(texto_caja);
  } else if (accion == "PROHIBIR") {
    kv::mostrar(texto_caja);
    return false;
  }
  return true;
}

int Tfdmpro::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  auto filas = kv::interfaces(kProduccion, tipo, prefijo);
  if (filas.empty()) {
    kv::mostrar(kv::mensaje_sin_interfaz(tipo, prefijo));
    throw kv::Abortar();
  }
  return kv::elegir_interfaz(this, filas, preguntar, QString()).value_or(0);
}
