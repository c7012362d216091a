/*
 * Shows one salesperson's points movements with a running balance and opens the windows that
 * redeem, configure and report them. FormCreate takes the salesperson from fdmter, sets the dates
 * to the current month and loads the grid. From then on cargar_movimientos is the single way to
 * refresh: "Actualizar", a changed date and the return from a redemption all end there. Two flags
 * control when it runs: creada_ holds back the date signals until the first load is done, and
 * redimiendo_ tells FormActivate that a redemption was opened. The file import works apart, in a
 * group that stays hidden until asked for.
 */
#include "customers/ptosvend.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "customers/puntos_datos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// A salesperson's points ("Puntos por vendedor"): the movements between two dates with the points held at the end date,
// the load of initial points from a text file (F9), the redemption (F5), the factors and the points report.
Tfptosvend::Tfptosvend(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fptosvend");
  setWindowTitle("Puntos por vendedor");
  colocacion = kv::Colocacion::centrada(640, 518, 140, 125);
  CPuntos = new kv::ClientDataSet("CPuntos", this);
  CPuntos->set_conexion(&fdm->Ketrova);
  // The balance runs in the order the rows are shown (date, then entry), from every earlier movement: one entered
  // late with an earlier date would otherwise show the balance of the moment it was written.
  CPuntos->set_sql(
      "SELECT * FROM (SELECT P.PTVT_FECHA, T.TIDO_NOMCORTO, P.PTVT_IDDOC, P.PTVT_DB, P.PTVT_CR, "
      "SUM(P.PTVT_DB - P.PTVT_CR) OVER (ORDER BY P.PTVT_FECHA, P.PTVT_ID) AS PTVT_SALDO, P.VEND_COD, P.PTVT_ID, "
      "P.PTVT_TIPODOC FROM PUNTOS_VENDEDOR P LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = P.PTVT_TIPODOC "
      "WHERE P.VEND_COD = ? AND P.PTVT_FECHA <= ?) X WHERE X.PTVT_FECHA >= ? ORDER BY X.PTVT_FECHA, X.PTVT_ID");
  DBGrid1 = new kv::Grilla(CPuntos, "Puntos por vendedor", "Puntos vendedor", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"PTVT_FECHA", "Fecha"}, {"TIDO_NOMCORTO", "Operación"}, {"PTVT_IDDOC", "Documento"},
                      {"PTVT_DB", "Débitos"},  {"PTVT_CR", "Créditos"},        {"PTVT_SALDO", "Saldo"}};
  // Hidden but still needed in the query: SBRedimirClick reads VEND_COD from the row, and PTVT_ID
  // orders movements of the same date.
  DBGrid1->ocultos = {"VEND_COD", "PTVT_ID", "PTVT_TIPODOC"};
  construir(
      this,
      columna(
          {panel(Panel1, "Panel1",
                 fila({etiqueta("Fecha Inicial:"), fecha(DTFechaIni, "DTFechaIni"), etiqueta("Fecha Final:"),
                       fecha(DTFechaFin, "DTFechaFin"), etiqueta("Puntos acumulados"),
                       campo(EAcumulados, "EAcumulados", {.ancho = 100, .solo_lectura = true, .monto = true}),
                       boton(SBActualizar, "SBActualizar", "Actualizar", {.junto_campo = true}), estirar()})),
           grupo(GBImportar, "GBImportar", "Importación de puntos iniciales",
                 columna({fila({etiqueta("Archivo:"), campo(EArchivo, "EArchivo", {.largo = 255}),
                                boton(SBExplorar, "SBExplorar", "F8: Explorar", {.junto_campo = true})}),
                          fila({etiqueta("Fecha:"), fecha(DTFechaImp, "DTFechaImp"),
                                nuevo(ProgressBar1, "ProgressBar1"), boton(SBImportar, "SBImportar", "F4:Exportar"),
                                boton(SBCerrarImp, "SBCerrarImp", "Esc:Salir")})})),
           control(DBGrid1).estirar(1),
           fila({estirar(), etiqueta(LDebitos, "LDebitos"), etiqueta(LCreditos, "LCreditos")}),
           panel(
               Panel2, "Panel2",
               fila({boton(SBRedimir, "SBRedimir", "F5:Redimir"), boton(SBIniciales, "SBIniciales", "F9:Iniciales"),
                     boton(SBReporte, "SBReporte", "F2:Reporte"), boton(SBConfigurar, "SBConfigurar", "F6:Configurar"),
                     estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  GBImportar->hide();
  teclas->agregar(Qt::Key_F5, [this] { SBRedimirClick(); });
  teclas->agregar(Qt::Key_F9, [this] { SBInicialesClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBRedimir, [this] { SBRedimirClick(); });
  kv::al_pulsar(SBIniciales, [this] { SBInicialesClick(); });
  kv::al_pulsar(SBReporte, [this] { abrir_hija("Tfrngptosvend"); });
  kv::al_pulsar(SBConfigurar, [this] { abrir_hija("Tffactorptosv"); });
  kv::al_pulsar(SBActualizar, [this] { cargar_movimientos(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBExplorar, [this] { SBExplorarClick(); });
  kv::al_pulsar(SBImportar, [this] { SBImportarClick(); });
  kv::al_pulsar(SBCerrarImp, [this] { GBImportar->hide(); });
  // Changing a date reloads the movements and the points held at the end date.
  for (QDateEdit* d : {DTFechaIni, DTFechaFin, DTFechaImp})
    connect(d, &QDateEdit::dateChanged, this, [this] {
      // FormCreate's own setDate calls also fire this signal; without the flag they would run the
      // query before the salesperson is known.
      if (creada_) kv::proteger([this] { cargar_movimientos(); });
    });
}

bool Tfptosvend::FormCreate() {
  const QDate hoy = fdm->hoy();
  // The whole current month: on 10 February 2026 the dates become 1 and 28 February.
  DTFechaIni->setDate(QDate(hoy.year(), hoy.month(), 1));
  DTFechaFin->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::pintar_panel(Panel2);
  // An empty or non-numeric code gives 0.
  vendedor_ = fdmter->codigo_vendedor.trimmed().toInt();
  cargar_movimientos();
  fdmter->codigo_vendedor.clear();
  creada_ = true;
  return true;
}

// Reloads the grid, both totals and the points held together, so they refer to the same dates.
void Tfptosvend::cargar_movimientos() {
  CPuntos->cerrar();
  // In the order of the query's question marks: salesperson and end date for the inner SELECT,
  // start date for the outer one. The balance is summed before the start date filters the rows.
  // With 100 points earned in February, then 50 earned and 30 redeemed in March, March's rows show
  // balances of 150 and 120.
  CPuntos->set_parametros({vendedor_, kv::ui::fecha_del_campo(DTFechaFin), kv::ui::fecha_del_campo(DTFechaIni)});
  CPuntos->abrir();
  DBGrid1->aplicar_columnas();
  // These totals cover only the rows listed, so in that example March shows 50 and 30, while the
  // points held also count February.
  LDebitos->setText("Débitos: " + CPuntos->suma("PTVT_DB").toString(2));
  LCreditos->setText("Créditos: " + CPuntos->suma("PTVT_CR").toString(2));
  // The points held say what the grid's last balance says: read again with every reload.
  const QVariant acumulados = kv::valor_unico(fdm->Ketrova, "SELECT PTACUM FROM CONSULTA_PUNTOS_VENDEDOR(?, ?)",
                                              {vendedor_, kv::ui::fecha_del_campo(DTFechaFin)});
  // An empty result converts to 0, so the field shows 0 rather than a blank.
  EAcumulados->setText(QString::number(acumulados.toLongLong()));
}

void Tfptosvend::FormActivate() {
  // Back from a redemption: its points are in the movements and in the points held.
  if (!redimiendo_) return;
  // Lowered before the reload, so later activations do not query again until another redemption is
  // opened.
  redimiendo_ = false;
  cargar_movimientos();
}

void Tfptosvend::SBRedimirClick() {
  // The code comes from the listed movements; with none between the dates, the redemption window
  // receives an empty one.
  fdmter->codigo_vendedor = CPuntos->vacio() ? QString() : QString::number(CPuntos->entero("VEND_COD"));
  // Raised before the window opens, so it is already set when this one is activated again, and
  // lowered if it could not be opened.
  redimiendo_ = true;
  if (!abrir_hija("Tfredimirptosv")) redimiendo_ = false;
}

void Tfptosvend::SBInicialesClick() {
  GBImportar->show();
  DTFechaImp->setDate(fdm->hoy());
  EArchivo->setFocus();
}

void Tfptosvend::SBExplorarClick() {
  const QString archivo = kv::dialogos().archivo_abrir(
      this, "Abrir", QString(), "Archivos de texto (*.txt);;Archivos de valores separados por comas (*.csv)");
  // Cancelling the dialog leaves the path already typed.
  if (!archivo.isEmpty()) EArchivo->setText(archivo);
}

// Reads the whole file and closes it, turns it into rows, and only then loads them. A file error
// raised while reading the rows therefore stops the import before it begins. After such an error
// the group stays open, so the path can be corrected and tried again.
void Tfptosvend::SBImportarClick() {
  QFile f(EArchivo->text().trimmed());
  if (EArchivo->text().trimmed().isEmpty() || !f.open(QIODevice::ReadOnly)) {
    kv::mostrar(
        "Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté abierto en otra aplicación en "
        "este momento.");
    return;
  }
  const QByteArray contenido = f.readAll();
  f.close();
  std::vector<kv::puntos::PuntosIniciales> filas;
  try {
    filas = kv::puntos::puntos_iniciales(kv::puntos::lea_csv(contenido));
    // At least 1, because Qt shows a bar with the range 0 to 0 as a busy indicator; an empty file
    // would leave it moving.
    ProgressBar1->setRange(0, std::max<int>(1, int(filas.size())));
    ProgressBar1->setValue(0);
    kv::puntos::importe_puntos_iniciales(fdm->Ketrova, filas, kv::ui::fecha_del_campo(DTFechaImp), [this](int hechas) {
      ProgressBar1->setValue(hechas);
      // Lets the bar repaint during the load but holds back keys and clicks, so a second import or
      // a close cannot start in the middle of this one.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      return true;
    });
  } catch (const kv::puntos::ErrorArchivo& e) {
    kv::mostrar(QString::fromStdString(e.what()));
    return;
  }
  kv::mostrar("Importación finalizada.");
  GBImportar->hide();
}
