/*
 * Asks for a title, a date range and a salesperson range, then prints or exports the rows found.
 * It is the common frame of a family of reports: the constructor lays out the window from a
 * Definicion, FormCreate sets the starting values, and correr drives each run. For what differs,
 * correr calls the virtual steps completar_rango, consultar and imprimir_reporte, in that order.
 * They meet in QReporte, which consultar fills and which printing or the hidden grid GExporta then
 * reads. A derived report can hand its page to imprimir_proyecto.
 */
#include "customers/reporte_vendedores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "printing/proyecto_reporte.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/ventana.h"

using namespace kv::impresion;

QString kv::vendedores::ruta_reporte_vendedores() {
  return kv::ruta_instalacion(fdm->diraplicacion(), "facturacion/Reportes/vendedores.rav");
}

// d is moved into d_ first, so the body has to read d_. CBDetalle stays null when con_detalle is
// false; a report without that box must not use it.
ReporteVendedores::ReporteVendedores(QWidget* padre, Definicion d) : VentanaImpresion(padre), d_(std::move(d)) {
  setObjectName(d_.objeto);
  setWindowTitle(d_.titulo);
  QReporte = new kv::ClientDataSet("QReporte", this);
  QReporte->set_conexion(&fdm->Ketrova);
  CVendedores = new kv::ClientDataSet("CVendedores", this);
  CVendedores->set_conexion(&fdm->Ketrova);
  CSucursales = new kv::ClientDataSet("CSucursales", this);
  CSucursales->set_conexion(&fdm->Ketrova);
  CSucursales->set_sql("SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_NOMBRE");
  // The grid stays hidden and is there for exporting: it is bound to QReporte and brings the
  // title, file name and file types of the export.
  GExporta = new kv::Grilla(QReporte, d_.titulo, d_.archivo_exportar, this);
  GExporta->tipos_archivo = d_.tipos_exportar;
  GExporta->setObjectName("GExporta");
  GExporta->hide();
  using namespace kv::ui;
  construir(this,
            columna({fila({etiqueta("Título:"), campo(ETitulo, "ETitulo", {.largo = 100}).estirar(1)}),
                     fila({etiqueta("Rango de fechas  Desde:"), fecha(DTFechaIni, "DTFechaIni"), etiqueta("Hasta:"),
                           fecha(DTFechaFin, "DTFechaFin"), estirar()}),
                     d_.con_detalle ? casilla(CBDetalle, "CBDetalle", "Incluir detalle de movimientos") : nada(),
                     fila({etiqueta("Rango de vendedores  Desde:"), lista(CBVendIni, "CBVendIni", {.ancho = 200})}),
                     fila({etiqueta("Hasta:"), lista(CBVendFin, "CBVendFin", {.ancho = 200}), estirar()}),
                     fila({etiqueta(LAgencia, "LAgencia", "Agencia:"), lista(CBAgencia, "CBAgencia", {.ancho = 200}),
                           estirar()}),
                     etiqueta(PEspere, "PEspere", "Generando informe. espere un momento..."),
                     panel(Panel1, "Panel1",
                           fila({boton(BImprimir, "BImprimir", d_.con_detalle ? "F2: Imprimir" : "F2:Imprimir"),
                                 boton(BExportar, "BExportar", "F4:Exportar"), estirar(),
                                 boton(SBSalir, "SBSalir", "Esc:Salir")}))}));
  // Editable lists let the user type a bare code, which is why codigo works from the text and not
  // from the current index.
  for (QComboBox* c : {CBVendIni, CBVendFin}) c->setEditable(true);
  PEspere->hide();
  // The branch fields stay hidden until FormCreate knows whether the user has a branch.
  LAgencia->hide();
  CBAgencia->hide();
  kv::al_pulsar(BImprimir, [this] { imprimir(); });
  kv::al_pulsar(BExportar, [this] { exportar(); });
  kv::al_pulsar(SBSalir, [this] { cerrar_ventana(); });
  teclas->agregar(Qt::Key_F4, [this] { exportar(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar_ventana(); });
  // F2 prints and Esc closes; Enter moves between the fields, there is no layout choice (F10) and no e-mail.
  for (int t : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_F10), int(Qt::Key_F12)}) teclas->quitar(t);
  colocar_centrada(d_.ancho, d_.alto, 140, 125);
}

// Inside an MDI area the window is the content of a QMdiSubWindow, so the frame is what gets
// closed; a window standing alone closes itself.
void ReporteVendedores::cerrar_ventana() {
  if (auto* m = qobject_cast<QMdiSubWindow*>(parentWidget()))
    m->close();
  else
    close();
}

bool ReporteVendedores::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  const QDate hoy = fdm->hoy();
  // The range starts as the whole current month: on 15 February of a leap year it runs from the
  // 1st to the 29th.
  DTFechaIni->setDate(QDate(hoy.year(), hoy.month(), 1));
  DTFechaFin->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
  // A user with a branch gets its salespeople plus those without one: for branch 3, the rows whose
  // SUCU_ID is 3, 0 or NULL.
  if (d_.con_agencia && fdm->sucursal != 0) {
    CVendedores->set_sql(
        "SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES WHERE COALESCE(SUCU_ID, 0) IN (0, ?) ORDER BY VEND_NOMBRE");
    CVendedores->set_parametros({fdm->sucursal});
  } else {
    CVendedores->set_sql("SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES ORDER BY VEND_NOMBRE");
  }
  CVendedores->abrir();
  for (QComboBox* c : {CBVendIni, CBVendFin}) {
    // The blank first entry means no limit typed; completar_rango fills it in later. The other
    // entries show code and name and carry the trimmed code as data, which the search for the
    // user's own code relies on.
    c->addItem(QString(), QString());
    for (int i = 0; i < CVendedores->registros(); ++i) {
      const QString cod = kv::texto_valor(CVendedores->valor(i, "VEND_COD")).trimmed();
      c->addItem(cod + " - " + CVendedores->valor(i, "VEND_NOMBRE").toString().trimmed(), cod);
    }
  }
  // The choice of branch is for users without one; "Todas" carries "0", the value agencia gives
  // for every branch.
  if (d_.con_agencia && fdm->sucursal == 0) {
    CSucursales->abrir();
    CBAgencia->addItem("Todas", "0");
    for (int i = 0; i < CSucursales->registros(); ++i)
      CBAgencia->addItem(CSucursales->valor(i, "SUCU_NOMBRE").toString().trimmed(),
                         kv::texto_valor(CSucursales->valor(i, "SUCU_ID")));
    CBAgencia->setCurrentIndex(0);
    LAgencia->show();
    CBAgencia->show();
  }
  // A user tied to a salesperson reports that one only; the code comes from the log-in.
  const QString propio = fdm->principal().cobrador.trimmed();
  // With the setting at "SI" and a code other than empty or "0", both ends of the range are fixed
  // to that code and disabled. A code absent from the list, for instance one filtered out by
  // branch, is written as text, and codigo still returns it.
  if (configuracion_impresion("FACTURACION", "DOCUMENTOS",
                              "VER SOLO DOCUMENTOS DEL VENDEDOR ASIGNADO AL USUARIO EN LAS BUSQUEDAS Y REPORTES POR "
                              "VENDEDOR",
                              "NO") == "SI" &&
      !propio.isEmpty() && propio != "0") {
    for (QComboBox* c : {CBVendIni, CBVendFin}) {
      const int i = c->findData(propio);
      if (i >= 0)
        c->setCurrentIndex(i);
      else
        c->setEditText(propio);
      c->setEnabled(false);
    }
  }
  return true;
}

// A text equal to an entry gives that entry's code; otherwise the part before the first space is
// taken, so "12 - abc" gives "12" and "7" gives "7". Whether the result is a number is checked in
// correr.
QString ReporteVendedores::codigo(const QComboBox* c) {
  const QString t = c->currentText().trimmed();
  if (t.isEmpty()) return {};
  const int i = c->findText(t);
  if (i >= 0) return c->itemData(i).toString();
  return t.section(' ', 0, 0);
}

// The user's own branch wins over the list. The count is tested as well because isVisible is false
// while the window itself is not on screen, even if the list is filled.
QString ReporteVendedores::agencia() const {
  if (d_.con_agencia && fdm->sucursal != 0) return QString::number(fdm->sucursal);
  if (CBAgencia->isVisible() || CBAgencia->count() > 0) return CBAgencia->currentData().toString();
  return "0";
}

// With inicio "Vendedores: ", codes 1 and 2 and the month of March, the result reads "Vendedores:
// 1...2 Fechas:" followed by the two dates with "..." between them. inicio has to bring its own
// trailing space.
QString ReporteVendedores::titulo_rango(const QString& inicio, const QString& desde, const QString& hasta) const {
  return inicio + desde + "..." + hasta + " Fechas:" + kv::ui::fecha_del_campo(DTFechaIni).toString("yyyy/MM/dd") +
         "..." + kv::ui::fecha_del_campo(DTFechaFin).toString("yyyy/MM/dd");
}

// A code that is no number ends the run with the window still open, so it can be corrected.
// Finding no rows, by contrast, leads to a message and then closes the window like a finished run.
void ReporteVendedores::correr(bool exportar) {
  PEspere->show();
  QString desde = codigo(CBVendIni), hasta = codigo(CBVendFin);
  for (const QString& c : {desde, hasta}) {
    bool ok = true;
    // An empty code passes, since it stands for an open end. The check comes before
    // completar_rango, so it covers what the user entered and not the codes filled in there.
    if (!c.isEmpty()) c.toInt(&ok);
    if (!ok) {
      PEspere->hide();
      kv::mostrar("El código de vendedor \"" + c + "\" no es un número.");
      return;
    }
  }
  completar_rango(desde, hasta);
  // The waiting label is hidden before the error goes on to the caller; without the catch it would
  // stay on the window, which remains open.
  try {
    consultar(desde, hasta);
  } catch (...) {
    PEspere->hide();
    throw;
  }
  PEspere->hide();
  if (QReporte->registros() == 0) {
    kv::mostrar("No hay datos que cumplan con los rangos indicados.");
  } else if (exportar) {
    // The columns are set and everything is selected before the grid's own save handler is called.
    GExporta->aplicar_columnas();
    GExporta->selectAll();
    GExporta->Guardarseleccin1Click();
  } else {
    imprimir_reporte();
  }
  // Closed after printing or exporting, because both read these rows.
  QReporte->cerrar();
  cerrar_ventana();
}

// A project that cannot be opened, or one lacking the report or page, is reported through
// ManejarError and the method returns normally, so correr goes on to close the window. proyecto
// stays in scope until the print is done, since pagina was obtained from it.
void ReporteVendedores::imprimir_proyecto(const QString& reporte, const QString& nombre_pagina,
                                          const kv::ClientDataSet& filas, QHash<QString, QString> parametros,
                                          const std::function<void(PaginaReporte&)>& ajustar) {
  ProyectoReporte proyecto;
  try {
    proyecto = ProyectoReporte::abrir(kv::vendedores::ruta_reporte_vendedores());
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return;
  }
  ReporteDefinido* r = proyecto.reporte(reporte);
  PaginaReporte* pagina = r ? r->pagina(nombre_pagina) : nullptr;
  if (!pagina) {
    fdm->ManejarError(nullptr, nullptr,
                      std::runtime_error(QStringLiteral("El reporte %1 no tiene el informe %2.")
                                             .arg(kv::vendedores::ruta_reporte_vendedores(), reporte)
                                             .toStdString()));
    return;
  }
  // The report's adjustments have to come before the print, which reads pagina->formato.
  if (ajustar) ajustar(*pagina);
  // parametros is a copy, so the caller's table is unchanged. insert replaces an existing key: a
  // "Titulo" passed by the caller gives way to the text in the window.
  parametros.insert("Compania", fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA"));
  parametros.insert("Titulo", ETitulo->text());
  parametros.insert("Usuario", fdm->nombre_usuario);
  Preparacion p;
  // With solo_pdf set, no options are offered.
  p.ofrecer_opciones = !solo_pdf;
  p.aplicar_horizontal = false;
  p.titulo = d_.titulo;
  p.solo_pdf = solo_pdf;
  p.ruta_pdf = ruta_pdf(fdm->diraplicacion(), d_.archivo_exportar);
  // The page number is passed as a function and not as a value, so it can be asked for again while
  // pages are being produced.
  imprimir_formato(pagina->formato, variante_reporte(),
                   datos_reporte(filas, parametros, [this] { return numero_pagina(); }), p);
}
