#include "accounting/cataactivos.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/teclas.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "printing/proyecto_reporte.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/ventana.h"

using namespace kv::impresion;

// "Catálogo de activos": the fixed assets at a date, each with its group, its values and accumulated depreciation in
// both books and its cost-centre split, printed on the report "RActivos" (local book) or "RActivosniif" (NIIF book) of
// the stored report project "contabilidad/Reportes/catalogos.rav", or every row exported as text, CSV, HTML, RTF or a
// spreadsheet.
//
// Opened from the asset list ("F9:Reporte"); it prints or exports once and closes.
Tfcataactivos::Tfcataactivos(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fcataactivos");
  setWindowTitle("Catálogo de activos");
  QActivos = new kv::ClientDataSet("QActivos", this);
  QActivos->set_conexion(&fdm->Ketrova);
  GExporta = new kv::Grilla(QActivos, "Catálogo de activos", "RepActivos", this);
  GExporta->setObjectName("GExporta");
  GExporta->hide();
  using namespace kv::ui;
  construir(
      this,
      columna({
          panel("Rango",
                columna(
                    {etiqueta(" Rango de activos"),
                     fila({etiqueta("Fecha:"), campo(EFecha, "EFecha", {.ancho = 80, .largo = 8}), estirar()}),
                     fila({casilla(CBSolo, "CBSolo", "Solo activos"), casilla(CBNiif, "CBNiif", "NIIF"), estirar()})})),
          panel("Orden", columna({etiqueta(" Ordenamiento "),
                                  fila({opcion(RCodigo, "RCodigo", "Código"),
                                        opcion(RDescripcion, "RDescripcion", "Descripción"), estirar()})})),
          fila({etiqueta("Título:"), campo(ETitulo, "ETitulo", {.largo = 80}).estirar(1)}),
          etiqueta(PEspere, "PEspere", "Generando informe. espere un momento..."),
          panel(Panel1, "Panel1",
                fila({boton(BImprimir, "BImprimir", "F2: Imprimir"), boton(BExportar, "BExportar", "F4:Exportar"),
                      estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})),
      }));
  EFecha->setPlaceholderText("aaaammdd");
  EFecha->setToolTip("aaaammdd");
  RCodigo->setChecked(true);
  PEspere->hide();
  kv::pintar_panel(Panel1);
  ETitulo->installEventFilter(this);
  kv::al_pulsar(BImprimir, [this] { imprimir(); });
  kv::al_pulsar(BExportar, [this] { exportar(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  // F2 prints and Esc closes; Enter moves between the fields, there is no layout choice (F10) and no e-mail.
  for (int t : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_F10), int(Qt::Key_F12)}) teclas->quitar(t);
  colocar_centrada(346, 247, 140, 135);
}

void Tfcataactivos::FormCreate() {}

void Tfcataactivos::cerrar() {
  // Inside the main window the frame goes with the window.
  if (auto* m = qobject_cast<QMdiSubWindow*>(parentWidget()))
    m->close();
  else
    close();
}

QString Tfcataactivos::ruta_reporte() {
  return kv::ruta_instalacion(fdm->diraplicacion(), "contabilidad/Reportes/catalogos.rav");
}

QString Tfcataactivos::orden() const { return RDescripcion->isChecked() ? "Descripción" : "Código"; }

void Tfcataactivos::componer_titulo() {
  if (ETitulo->text().isEmpty()) ETitulo->setText("Orden:" + orden() + ":" + EFecha->text());
}

bool Tfcataactivos::eventFilter(QObject* o, QEvent* e) {
  if (o == ETitulo && e->type() == QEvent::FocusIn) componer_titulo();
  return VentanaImpresion::eventFilter(o, e);
}

bool Tfcataactivos::leer_catalogo() {
  PEspere->show();
  const QString fecha = EFecha->text().trimmed();
  if (fecha.isEmpty()) {
    PEspere->hide();
    kv::mostrar("Debe indicar la fecha");
    return false;
  }
  // The database compares the date as a number: anything but a real day is told here.
  static const QRegularExpression ocho_cifras("^\\d{8}$");
  if (!ocho_cifras.match(fecha).hasMatch() || !QDate::fromString(fecha, "yyyyMMdd").isValid()) {
    PEspere->hide();
    kv::mostrar("La fecha " + fecha + " no es válida. Escríbala como aaaammdd.");
    return false;
  }
  QActivos->cerrar();
  QActivos->set_sql(QString("SELECT * FROM REP_ACTIVOS(:FECHA, :TODOS) ORDER BY ") +
                    (RDescripcion->isChecked() ? "ACFJ_DESC" : "ACFJ_COD"));
  QActivos->set_parametro("FECHA", fecha);
  QActivos->set_parametro("TODOS", CBSolo->isChecked() ? "N" : "S");
  try {
    QActivos->abrir();
  } catch (...) {
    PEspere->hide();
    throw;
  }
  PEspere->hide();
  if (QActivos->registros() == 0) {
    kv::mostrar("No hay datos que cumplan con los rangos indicados.");
    cerrar();
    return false;
  }
  componer_titulo();
  return true;
}

void Tfcataactivos::imprimir() {
  if (!leer_catalogo()) return;
  imprimir_reporte();
  QActivos->cerrar();
  cerrar();
}

void Tfcataactivos::imprimir_reporte() {
  ProyectoReporte proyecto;
  try {
    proyecto = ProyectoReporte::abrir(ruta_reporte());
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return;
  }
  const QString nombre = CBNiif->isChecked() ? QStringLiteral("RActivosniif") : QStringLiteral("RActivos");
  ReporteDefinido* r = proyecto.reporte(nombre);
  PaginaReporte* pagina = r ? r->pagina(nombre + ".Page1") : nullptr;
  if (!pagina) {
    fdm->ManejarError(
        nullptr, nullptr,
        std::runtime_error(
            QStringLiteral("El reporte %1 no tiene el informe %2.").arg(ruta_reporte(), nombre).toStdString()));
    return;
  }
  const QHash<QString, QString> parametros = {
      {"NomCia", fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA")},
      {"Titulo", ETitulo->text()},
      {"Usuario", fdm->nombre_usuario},
  };
  Preparacion p;
  p.ofrecer_opciones = !solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = "Catálogo de activos";
  // A PDF-only run writes the catalogue's file in the installation folder without the options dialog.
  p.solo_pdf = solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), "Catalogo de activos");
  imprimir_formato(pagina->formato, variante_reporte(),
                   datos_reporte(*QActivos, parametros, [this] { return numero_pagina(); }), p);
}

void Tfcataactivos::exportar() {
  if (!leer_catalogo()) return;
  GExporta->aplicar_columnas();
  GExporta->selectAll();
  GExporta->Guardarseleccin1Click();
  QActivos->cerrar();
  cerrar();
}
