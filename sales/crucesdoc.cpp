/*
 * Drives one window from three datasets: the crossings, the document types and the pending lines.
 * FormCreate takes the subject's type and id from fdm, opens the first two and chooses a starting
 * destination, and leer_faltantes then reads the pending lines for it. Picking another type in the
 * combo comes back through LoDocumChange to the same reader. SumTotal and the e-mail texts issue
 * no query for pending lines; they work on the rows open at that moment, so they describe the
 * destination read last.
 */
#include "sales/crucesdoc.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

// Maps a subject type to the destination types it may be crossed towards. The order inside each
// list has no effect on the screen, because FormCreate only tests membership and takes its order
// from CTipodoc. A type without a case of its own, including the 0 that toInt gives for an empty
// or non-numeric string, gets the four types of the default branch.
std::vector<int> destinos_cruce(int tipo) {
  switch (tipo) {
    case 11:
    case 12:
    case 13:
      return {18};
    case 25:
      return {21, 22, 23};
    case 23:
      return {21, 22};
    case 22:
      return {21};
    case 21:
      return {22};
    case 35:
      return {31, 32, 34};
    case 34:
      return {31, 32};
    case 32:
      return {31};
    case 31:
      return {32};
    default:
      return {31, 32, 34, 35};
  }
}

// The cross-references of one document: the documents made from it or that it came from, and the quantities of its
// lines still pending towards a chosen kind of destination document (orders, quotations and delivery notes have lines;
// the list shows each article's ordered and pending quantity and its stock). Opened from the invoice search on a sales
// invoice it lists, for instance, the customer order the invoice came from ("ORIGEN") and offers the delivery note as
// destination; F4 opens the crossed document's own view.
Tfcrucesdoc::Tfcrucesdoc(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fcrucesdoc");
  setWindowTitle("Cruces de documentos");
  setWindowFlag(Qt::Window);
  resize(900, 420);

  // Prepares a dataset without opening it: the queries with question marks need set_parametros
  // first, which happens in FormCreate and leer_faltantes. The window is passed as the dataset's
  // parent.
  auto nuevo = [this](const char* nombre, const QString& sql) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(sql);
    return ds;
  };
  CCrucesdoc = nuevo("CCrucesdoc", "select * from cruces_documentos(?, ?, 'A') order by FECHA desc");
  CTipodoc =
      nuevo("CTipodoc",
            "SELECT TIDO_COD, TIDO_NOMCORTO, TIDO_NOMLARGO, TIDO_MODULO FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO");
  // The document's lines still pending towards the chosen destination type, with their stock.
  CFaltadoc = nuevo("CFaltadoc",
                    "SELECT ARTI, CANTORI, CANT, UNIDAD, EXIST, BOD, DES, PRUNIT, DTO, TOTAL "
                    "FROM FALTANTE_DOCUMENTO(?, ?, ?)");
  DBGridEh1 = new kv::Grilla(CCrucesdoc, "Cruces de documentos", "Cruces", this);
  DBGridEh2 = new kv::Grilla(CFaltadoc, "Cruces de documentos", "Pendientes", this);

  construir(
      this,
      columna({grupo(GCruces, "GCruces", "Cruces actuales ", control(DBGridEh1, "DBGridEh1")).estirar(1),
               grupo(GPendientes, "GPendientes", "Pendientes ",
                     columna({fila({etiqueta("Documento:"), lista(LoDocum, "LoDocum", {.ancho = 220}), estirar()}),
                              control(DBGridEh2, "DBGridEh2").estirar(1)}))
                   .estirar(1),
               panel(Panel1, "Panel1",
                     fila({boton(SBSelec, "SBSelec", "F4:Consultar"), boton(SBCorreo, "SBCorreo", "F12:E-mail"),
                           estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
              4));
  DBGridEh1->titulos = {{"USOORI", "Uso/Origen"},
                        {"NOMTIPO", "Tipo doc."},
                        {"PREFIJO", "Prefijo"},
                        {"NUMERO", "Número"},
                        {"FECHA", "Fecha"}};
  // Hidden from the user but still read by the code: SBSelecClick needs TIPODES and ID to open the
  // crossed document, so both must stay in the query.
  DBGridEh1->ocultos = {"TIPODES", "ID"};
  DBGridEh2->titulos = {{"ARTI", "Artículo"}, {"CANTORI", "Cantidad"}, {"CANT", "Pendiente"}, {"UNIDAD", "Unidad"},
                        {"EXIST", "Exist."},  {"BOD", "Bod."},         {"DES", "Descripción"}};
  // PRUNIT is hidden here, yet SumTotal multiplies it by CANT, so dropping it from the query would
  // break the delivery percentage in the e-mail.
  DBGridEh2->ocultos = {"PRUNIT", "DTO", "TOTAL"};
  DBGridEh2->aplicar_columnas();

  // Return and Enter are bound below to the same action as F4, so the window gives up its use of
  // Enter as Tab.
  teclas->enter_como_tab = nullptr;
  for (int tecla : {Qt::Key_F4, Qt::Key_Return, Qt::Key_Enter}) teclas->agregar(tecla, [this] { SBSelecClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBSelec, [this] { SBSelecClick(); });
  kv::al_pulsar(SBCorreo, [this] { SBCorreoClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(LoDocum, &QComboBox::currentTextChanged, this, [this] { kv::proteger([this] { LoDocumChange(); }); });
}

// Must run before the other methods, since it fills tipo_ and id_, which they all depend on. The
// subject is copied out of fdm first, and everything after that uses the copies.
void Tfcrucesdoc::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  tipo_ = fdm->tipo_doc;
  id_ = fdm->id_doc;
  // Clears the subject in fdm when the function ends by any route, including an exception from one
  // of the queries below, so that a later window does not pick up this document by mistake.
  struct AlSalir {
    ~AlSalir() {
      fdm->tipo_doc.clear();
      fdm->id_doc.clear();
    }
  } limpiar;

  CCrucesdoc->set_parametros({tipo_.toInt(), id_.toInt()});
  CCrucesdoc->abrir();

  // Destination types offered, in long-name order.
  const std::vector<int> ofrecidos = destinos_cruce(tipo_.toInt());
  CTipodoc->abrir();
  destinos_.clear();
  QStringList nombres;
  // Walks the types in query order and keeps those offered, so destinos_ and nombres stay
  // parallel: index i in the combo is destinos_[i]. For subject type 34, only the rows with codes
  // 31 and 32 survive.
  for (int i = 0; i < CTipodoc->registros(); ++i) {
    int cod = CTipodoc->valor(i, "TIDO_COD").toInt();
    if (std::find(ofrecidos.begin(), ofrecidos.end(), cod) == ofrecidos.end()) continue;
    destinos_.push_back(cod);
    nombres << CTipodoc->valor(i, "TIDO_NOMLARGO").toString();
  }
  // The pending list opens on the sales invoice when it is offered, else on the first type; the combo shows
  // the type the list was read for.
  int inicial = 0;
  for (size_t i = 0; i < destinos_.size(); ++i)
    if (destinos_[i] == 31) inicial = int(i);
  {
    // clear, addItems and setCurrentIndex can each emit currentTextChanged, which would run
    // LoDocumChange and query the pending lines. The blocker holds those signals back, and the
    // single read comes after its scope closes.
    QSignalBlocker b(LoDocum);
    LoDocum->clear();
    LoDocum->addItems(nombres);
    LoDocum->setCurrentIndex(destinos_.empty() ? -1 : inicial);
  }
  // With no type to offer, the list is read for destination 0 and the combo stays without a
  // selection, so CFaltadoc is open in either case.
  leer_faltantes(destinos_.empty() ? 0 : destinos_[inicial]);
}

// Parameters go in the order subject type, destination type, subject id. The dataset is closed
// before they change, and the grid's column settings are applied again once it has been reopened.
void Tfcrucesdoc::leer_faltantes(int destino) {
  destino_ = destino;
  CFaltadoc->cerrar();
  CFaltadoc->set_parametros({tipo_.toInt(), destino, id_.toInt()});
  CFaltadoc->abrir();
  DBGridEh2->aplicar_columnas();
}

// Finds the code by its long name in CTipodoc and accepts it only if it is also in destinos_. Text
// that matches no offered type leaves the current pending list as it is.
void Tfcrucesdoc::LoDocumChange() {
  const QString texto = LoDocum->currentText();
  for (int i = 0; i < CTipodoc->registros(); ++i) {
    int cod = CTipodoc->valor(i, "TIDO_COD").toInt();
    if (CTipodoc->valor(i, "TIDO_NOMLARGO").toString() == texto &&
        std::find(destinos_.begin(), destinos_.end(), cod) != destinos_.end()) {
      leer_faltantes(cod);
      return;
    }
  }
}

void Tfcrucesdoc::SBSelecClick() {
  if (!CCrucesdoc->activo() || CCrucesdoc->vacio()) return;
  // Acts on the current row of the crossings grid. The braces list the type codes passed as
  // openable, and the lambda lets the helper create the view as a child of this window.
  kv::abrir_vista_documento(int(CCrucesdoc->entero("TIPODES")), CCrucesdoc->texto("ID"),
                            {11, 12, 13, 21, 22, 23, 24, 31, 32, 33, 34, 35, 51, 52},
                            [this](const QString& clase) { return abrir_hija(clase); });
}

// Rows with a null quantity or price add nothing. Two pending rows of 3 at 1000 and 2 at 500 give
// 4000; a closed dataset gives zero.
kv::Decimal Tfcrucesdoc::SumTotal() const {
  kv::Decimal total;
  if (!CFaltadoc->activo()) return total;
  for (int i = 0; i < CFaltadoc->registros(); ++i) {
    QVariant cant = CFaltadoc->valor(i, "CANT"), precio = CFaltadoc->valor(i, "PRUNIT");
    if (cant.isNull() || precio.isNull()) continue;
    total += cant.value<kv::Decimal>() * precio.value<kv::Decimal>();
  }
  return total;
}

QString Tfcrucesdoc::asunto_correo() const {
  const int tipo = tipo_.toInt();
  QString asunto =
      "PENDIENTES POR ENTREGAR " + fdm->nombre_tipo(tipo) + " " + fdm->num_documento(tipo, id_.toLongLong());
  // Only type 34 is looked up in PEDIDOS, and a blank customer order number adds no suffix to the
  // subject.
  if (tipo_ == "34") {
    QString orden = kv::texto_valor(
        kv::valor_unico(fdm->Ketrova, "SELECT PEDI_ORDENCLI FROM PEDIDOS WHERE PEDI_ID = ?", {id_.toInt()}));
    if (!orden.trimmed().isEmpty()) asunto += " ORDEN: " + orden;
  }
  return asunto;
}

QString Tfcrucesdoc::cuerpo_correo() const {
  const int tipo = tipo_.toInt();
  QString cuerpo = "A continuacion relacionamos los pendientes por entregar del documento " + fdm->nombre_tipo(tipo) +
                   " " + fdm->num_documento(tipo, id_.toLongLong());
  // The crossing sentence needs a current crossing with a number and a subject of type 34 or 32,
  // since the total is read from PEDIDOS or REMISIONES_VENTA respectively. Otherwise the body goes
  // straight to the table of pending items.
  if (CCrucesdoc->activo() && !CCrucesdoc->vacio() && !CCrucesdoc->texto("NUMERO").isEmpty() &&
      (tipo_ == "34" || tipo_ == "32")) {
    QVariant total =
        tipo_ == "34"
            ? kv::valor_unico(fdm->Ketrova, "SELECT PEDI_TOTAL FROM PEDIDOS WHERE PEDI_ID = ?", {id_.toInt()})
            : kv::valor_unico(fdm->Ketrova, "SELECT REVT_TOTAL FROM REMISIONES_VENTA WHERE REVT_ID = ?", {id_.toInt()});
    // A null total counts as zero, which leads to 0.00% below instead of a division by zero. With
    // a total of 200 and 50 pending, the result is 100 - 50 * 100 / 200 = 75.00%.
    kv::Decimal doc = total.isNull() ? kv::Decimal() : total.value<kv::Decimal>();
    // A document without value has nothing delivered to measure.
    kv::Decimal entrega = doc.esCero() ? kv::Decimal() : kv::Decimal(100) - SumTotal() * kv::Decimal(100) / doc;
    cuerpo += " con el documento " + fdm->nombre_tipo(int(CCrucesdoc->entero("TIPODES"))) + " " +
              CCrucesdoc->texto("PREFIJO") + CCrucesdoc->texto("NUMERO");
    cuerpo += " a la fecha :" + hoy().toString("yyyy/MM/dd");
    cuerpo += " que actualmente tiene un porcentaje de entrega de " + entrega.redondeado(2).toString(2) + "%";
  }
  const QString salto = "\r\n";
  cuerpo += salto + salto;
  cuerpo += fdm->complete_cadena("ARTICULO", 15) + "\t\t" + fdm->complete_cadena("DESCRIPCION", 100) + "\t\t" +
            "PENDIENTE" + "\t" + "UNIDAD" + salto;
  for (int i = 0; CFaltadoc->activo() && i < CFaltadoc->registros(); ++i) {
    auto texto = [&](const char* campo) { return kv::texto_valor(CFaltadoc->valor(i, campo)); };
    auto cantidad = [&](const char* campo) {
      QVariant v = CFaltadoc->valor(i, campo);
      return v.isNull() ? QString() : v.value<kv::Decimal>().toString();
    };
    // Uses the same widths, 15 and 100, as the heading line, so change both together. The quantity
    // is pending over ordered: 3 left of 10 prints as 3/10, and a null side is left empty.
    cuerpo += fdm->complete_cadena(texto("ARTI"), 15) + "\t\t" + fdm->complete_cadena(texto("DES"), 100) + "\t\t" +
              cantidad("CANT") + "/" + cantidad("CANTORI") + "\t\t" + texto("UNIDAD") + salto;
  }
  return cuerpo;
}

void Tfcrucesdoc::SBCorreoClick() {
  if (!CFaltadoc->activo() || CFaltadoc->vacio()) {
    kv::mostrar("No hay pendientes para el documento.");
    return;
  }
  // Both texts are built before the e-mail window is created, so a query that fails here leaves no
  // half-prepared window behind.
  const QString asunto = asunto_correo();
  const QString cuerpo = cuerpo_correo();
  fdm->correos_marcados = false;
  QWidget* w = kv::crear_ventana("Tfenviocorreo", this);
  if (!w) return;
  // The e-mail window takes its subject and body as these properties.
  w->setProperty("Asunto", asunto);
  w->setProperty("Body", cuerpo);
  kv::ejecutar_modal(w);
}

void Tfcrucesdoc::FormClose() {
  CCrucesdoc->cerrar();
  CFaltadoc->cerrar();
}
