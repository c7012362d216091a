#include "customers/rngmetaventas.h"

#include <QDateEdit>
#include <QLineEdit>

#include "data/dataset.h"
#include "data/dm.h"
#include "ui/campo_fecha.h"

// The target compliance report ("Cumplimiento metas de ventas"): each target of a range of salespeople and dates with
// the salesperson's sales of its month up to its date and the commission of its percentage; printed through the report
// "Metaventas" or exported. A user of a branch reports the salespeople of that branch and of every branch.
Tfrngmetaventas::Tfrngmetaventas(QWidget* padre)
    : ReporteVendedores(
          padre, {.objeto = "frngmetaventas",
                  .titulo = "Cumplimiento metas de ventas",
                  .archivo_exportar = "MetaVentas",
                  .tipos_exportar = {"Archivo texto (*.txt)", "Valores separados por comas (*.csv)",
                                     "Archivo HTML (*.htm)", "Texto con formato (*.rtf)",
                                     "Libro de Microsoft Excel 97-2003 (*.xls)", "Libro de Microsoft Excel (*.xlsx)"},
                  .con_detalle = false,
                  .con_agencia = true,
                  .ancho = 396,
                  .alto = 258}) {}

void Tfrngmetaventas::completar_rango(QString& desde, QString& hasta) {
  if (desde.isEmpty() && hasta.isEmpty()) {
    desde = "0";
    hasta = "999999";
  } else if (hasta.isEmpty()) {
    hasta = desde;
  } else if (desde.isEmpty()) {
    desde = "0";
  }
  if (ETitulo->text().isEmpty()) ETitulo->setText(titulo_rango(" Vendedores:", desde, hasta));
}

void Tfrngmetaventas::consultar(const QString& desde, const QString& hasta) {
  QReporte->cerrar();
  QReporte->set_sql(
      "SELECT CODVEND, NOMVEND, FECHA, META, VENTAS, COMIPORC, COMIMONTO FROM REP_METAS_VENTAS(?, ?, ?, ?, ?)");
  QReporte->set_parametros(
      {desde, hasta, kv::ui::fecha_del_campo(DTFechaIni), kv::ui::fecha_del_campo(DTFechaFin), agencia()});
  QReporte->abrir();
}

void Tfrngmetaventas::imprimir_reporte() {
  // The project draws dates from "yyyymmdd" texts.
  kv::ClientDataSet filas("RMetaventas");
  const int decimal = qMetaTypeId<kv::Decimal>();
  for (auto [nombre, tipo] : std::initializer_list<std::pair<const char*, int>>{{"CODVEND", QMetaType::Int},
                                                                                {"NOMVEND", QMetaType::QString},
                                                                                {"FECHA", QMetaType::QString},
                                                                                {"META", decimal},
                                                                                {"VENTAS", decimal},
                                                                                {"COMIPORC", decimal},
                                                                                {"COMIMONTO", decimal}})
    filas.definir_campo({.nombre = nombre, .tipo = tipo});
  filas.crear();
  for (int i = 0; i < QReporte->registros(); ++i) {
    filas.agregar();
    for (const char* c : {"CODVEND", "NOMVEND", "META", "VENTAS", "COMIPORC", "COMIMONTO"})
      filas.set_valor(c, QReporte->valor(i, c));
    filas.set_valor("FECHA", QReporte->valor(i, "FECHA").toDate().toString("yyyyMMdd"));
    filas.grabar();
  }
  imprimir_proyecto("Metaventas", "Metaventas.Page1", filas, {});
}
