#include "customers/rngptosvend.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

#include "data/dataset.h"
#include "data/dm.h"
#include "printing/proyecto_reporte.h"
#include "ui/campo_fecha.h"
#include "ui/grilla.h"

// The points report ("Puntos vendedor"): the points movements of a range of salespeople and dates, by group and name,
// each salesperson's line with its points earned and spent and, with "Incluir detalle de movimientos", its movements
// below it ("Detalle" "S"); without it only the salespeople's lines print.
Tfrngptosvend::Tfrngptosvend(QWidget* padre)
    : ReporteVendedores(padre, {.objeto = "frngptosvend",
                                .titulo = "Puntos vendedor",
                                .archivo_exportar = "PuntosVend",
                                .con_detalle = true,
                                .con_agencia = false,
                                .ancho = 379,
                                .alto = 248}) {
  RPtosxvnd = new kv::ClientDataSet("RPtosxvnd", this);
  const int decimal = qMetaTypeId<kv::Decimal>();
  for (auto [nombre, tipo] : std::initializer_list<std::pair<const char*, int>>{{"VCODVEN", QMetaType::Int},
                                                                                {"VNOMVEN", QMetaType::QString},
                                                                                {"VGRUPO", QMetaType::QString},
                                                                                {"VDB", decimal},
                                                                                {"VCR", decimal},
                                                                                {"VSALDO", decimal},
                                                                                {"CLIENTE", QMetaType::QString},
                                                                                {"FECDOC", QMetaType::QString},
                                                                                {"NUMDOC", QMetaType::QString},
                                                                                {"MONDOC", decimal},
                                                                                {"BASE", decimal},
                                                                                {"PORC", decimal},
                                                                                {"DB", decimal},
                                                                                {"CR", decimal}})
    RPtosxvnd->definir_campo({.nombre = nombre, .tipo = tipo});
  RPtosxvnd->crear();
  GExporta->titulos = {{"GRUPO2", "GRUPO"}};
}

void Tfrngptosvend::completar_rango(QString& desde, QString& hasta) {
  // The title names the range as typed; an empty range is every salesperson.
  if (ETitulo->text().isEmpty()) ETitulo->setText(titulo_rango("Vendedores:", desde, hasta));
  if (desde.isEmpty() && hasta.isEmpty()) {
    desde = "0";
    hasta = "99999";
  } else if (hasta.isEmpty()) {
    hasta = desde;
  } else if (desde.isEmpty()) {
    desde = "0";
  }
}

void Tfrngptosvend::consultar(const QString& desde, const QString& hasta) {
  QReporte->cerrar();
  QReporte->set_sql(
      "SELECT GRUPO, CODVEN, NOMVEN, CLIENTE, GRUPO AS GRUPO2, FECDOC, NUMDOC, MONDOC, FECREC, NUMREC, MONREC, BASE, "
      "COMI, PORC, DB, CR FROM PUNTOS_VENDEDOR_FECHAS(?, ?, ?, ?) ORDER BY GRUPO, NOMVEN");
  QReporte->set_parametros(
      {desde.toInt(), hasta.toInt(), kv::ui::fecha_del_campo(DTFechaIni), kv::ui::fecha_del_campo(DTFechaFin)});
  QReporte->abrir();
}

void Tfrngptosvend::armar_filas(bool detalle) {
  RPtosxvnd->crear();
  const int n = QReporte->registros();
  for (int i = 0; i < n;) {
    const QVariant cod = QReporte->valor(i, "CODVEN");
    int fin = i;
    kv::Decimal db, cr;
    while (fin < n && QReporte->valor(fin, "CODVEN") == cod) {
      db += kv::decimal_de(QReporte->valor(fin, "DB"));
      cr += kv::decimal_de(QReporte->valor(fin, "CR"));
      ++fin;
    }
    // Band "Vend": the salesperson's line.
    RPtosxvnd->agregar();
    RPtosxvnd->set_valor("VCODVEN", cod);
    RPtosxvnd->set_valor("VNOMVEN", QReporte->valor(i, "NOMVEN"));
    RPtosxvnd->set_valor("VGRUPO", QReporte->valor(i, "GRUPO"));
    RPtosxvnd->set_valor("VDB", QVariant::fromValue(db));
    RPtosxvnd->set_valor("VCR", QVariant::fromValue(cr));
    RPtosxvnd->set_valor("VSALDO", QVariant::fromValue(db - cr));
    RPtosxvnd->grabar();
    // Band "Datos": its movements, only with the detail.
    for (int k = i; detalle && k < fin; ++k) {
      RPtosxvnd->agregar();
      for (const char* c : {"CLIENTE", "NUMDOC", "MONDOC", "BASE", "PORC", "DB", "CR"})
        RPtosxvnd->set_valor(c, QReporte->valor(k, c));
      const QDate f = QReporte->valor(k, "FECDOC").toDate();
      if (f.isValid()) RPtosxvnd->set_valor("FECDOC", f.toString("yyyyMMdd"));
      RPtosxvnd->grabar();
    }
    i = fin;
  }
}

void Tfrngptosvend::imprimir_reporte() {
  const bool detalle = CBDetalle->isChecked();
  armar_filas(detalle);
  imprimir_proyecto("Puntosvend", "Puntosvend.Page1", *RPtosxvnd, {{"Detalle", detalle ? "S" : "N"}});
}
