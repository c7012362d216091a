#include "inventory/imprplanprod.h"

#include <QCheckBox>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dminv.h"
#include "data/fb.h"
#include "ui/construir.h"

using namespace kv::impresion;

namespace {

ClaseDocumento clase_plan() {
  ClaseDocumento c;
  c.tipo = 27;
  c.titulo_ventana = "Imprime plan de producción";
  c.leyenda = "Prepare la impresora y presione Imprimir para generar el plan de producción";
  c.procedimiento = "IMPR_PLANPROD";
  c.tabla = "PLAN_PRODUCCION";
  c.clave = "PLPR_ID";
  c.anulado = "PLPR_ANULADO";
  c.titulo = "Orden Inventario  No. ";
  c.queda_abierta = true;
  c.omite_ceros = true;
  c.contabilizado = false;
  c.lineas_por_fila = false;
  c.ancho = 380;
  c.alto = 170;
  c.encabezado = {
      {"PREFIJO", "PREF"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA", TipoColumna::Fecha},
      {"FECHA FINAL", "FECFIN", TipoColumna::Fecha},
      {"CONCEPTO", "CONCEPTO"},
      {"RESPONSABLE", "RESPONSABLE"},
      {"OBSERVACIONES", "OBS"},
  };
  c.detalle = {
      {"PRODUCTO ARTICULO", "ARTICULO"},
      {"PRODUCTO BARRAS", "CODBAR"},
      {"PRODUCTO DESCRIPCION", "ARTIDES"},
      {"PRODUCTO CANTIDAD", "CANT", TipoColumna::Numero},
      {"PRODUCTO UNIDAD", "UNIDAD"},
      {"PRODUCTO MERMA", "MERMA", TipoColumna::Numero},
      {"PRODUCTO PESO", "PESO", TipoColumna::Numero},
      {"PRODUCTO ITEM", "ITEM"},
      {"PRODUCTO OBSERVACION", "OBSITEM"},
      {"FORMULA CODIGO", "CODCOMP"},
      {"FORMULA DESCRIPCION", "DESCOMP"},
      {"FORMULA CANTIDAD", "CANTCOMP", TipoColumna::Numero},
      {"FORMULA UNIDAD", "UNICOMP"},
      {"FORMULA EXISTENCIA", "EXISTE", TipoColumna::Numero},
      {"FORMULA FALTANTE", "FALTANTE", TipoColumna::Numero},
  };
  return c;
}

}  // namespace

// The print of a stored production plan (type 27) in two forms: the plan (IMPR_PLANPROD: each product with the
// components of its formula, their stock and shortage, and when asked the previous assemblies it needs) or the delivery
// form of the finished products (IMPR_PLANPROD_ENT, on the layout prefix "ENTR"). F10 prints on "0000" from then on;
// the window stays open to print again with other options, counts no copy, skips zero numbers and prints in bold the
// rows titled by INVENTARIO / ENSAMBLES "NOMBRE A IMPRIMIR COMO TITULO EN PLAN PARA ENSAMBLES QUE NO SON BASE",
// underlining base products and components that are assemblies. The plan view opens it through
// TfdmInv.id_plan_produccion.
Tfimprplanprod::Tfimprplanprod(QWidget* padre) : VentanaDocumento(clase_plan(), fdmInv->id_plan_produccion, padre) {
  setObjectName("fimprplanprod");
  using namespace kv::ui;
  construir_capa(
      PanelOpciones,
      columna({casilla(ckens, "ckens", "Imprimir ensambles previos requeridos para el plan", {.marcada = true}),
               casilla(ckentrega, "ckentrega", "Imprimir formato de entrega de productos terminados")},
              0));
  // The two forms exclude each other.
  connect(ckens, &QCheckBox::toggled, this, [this](bool si) {
    if (si) ckentrega->setChecked(false);
  });
  connect(ckentrega, &QCheckBox::toggled, this, [this](bool si) {
    if (si) ckens->setChecked(false);
  });
  titulo_ensambles = configuracion_impresion("INVENTARIO", "ENSAMBLES",
                                             "NOMBRE A IMPRIMIR COMO TITULO EN PLAN PARA ENSAMBLES QUE NO SON BASE")
                         .trimmed();
}

// The rows depend on the options: read only when printing.
void Tfimprplanprod::leer_filas() {}

QString Tfimprplanprod::prefijo_documento() const {
  if (ckentrega->isChecked()) return QStringLiteral("ENTR");
  return texto("PREF");
}

void Tfimprplanprod::imprimir() {
  CEntrada->set_sql(
      QStringLiteral("SELECT * FROM %1(?, ?)")
          .arg(ckentrega->isChecked() ? QStringLiteral("IMPR_PLANPROD_ENT") : QStringLiteral("IMPR_PLANPROD")));
  CEntrada->set_parametros({id_documento, ckens->isChecked() ? "S" : "N"});
  {
    // The procedure explodes the products into work rows of its own; the transaction leaves nothing behind.
    kv::Transaction t(fdm->Ketrova);
    CEntrada->abrir(t);
    t.rollback();
  }
  VentanaDocumento::imprimir();
}

ValorItem Tfimprplanprod::detalle(const kv::ClientDataSet& filas, const QString& d, int fila) {
  auto columna = [&](const char* c) { return kv::texto_valor(filas.valor(fila, c)).trimmed(); };
  if (d == "PRODUCTO ARTICULO BARRAS" || d == "PRODUCTO DESC. ADICIONAL") {
    const QString articulo = columna("ARTICULO");
    if (articulo.isEmpty()) return ValorItem::nada();
    const QString t =
        kv::texto_valor(
            d == "PRODUCTO DESC. ADICIONAL"
                ? kv::valor_unico(fdm->Ketrova, "SELECT ARTI_OBS FROM ARTICULO WHERE ARTI_COD = ?", {articulo})
                : kv::valor_unico(fdm->Ketrova,
                                  "SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE COBA_ACTIVO = 'S' "
                                  "AND ARTI_COD = ? AND COBA_UNIDAD = ?",
                                  {articulo, columna("UNIDAD")}))
            .trimmed();
    return ValorItem::texto_o_nada(t);
  }
  ValorItem v = VentanaDocumento::detalle(filas, d, fila);
  const bool titulo = !titulo_ensambles.isEmpty() && columna("ARTIDES") == titulo_ensambles;
  if (d == "PRODUCTO ARTICULO") return v.en_negrita(titulo);
  if (d == "PRODUCTO DESCRIPCION") return v.en_negrita(titulo).subrayado(columna("ESBASE") == "S");
  if (d == "FORMULA DESCRIPCION") return v.subrayado(columna("ESENSAMBLE") == "S");
  return v;
}
