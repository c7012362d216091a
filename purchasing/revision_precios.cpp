/*
 * Runs a price review over the lines of a purchase document. abrir lets preparar load the price
 * lists and settle a pending revision, construir_filas turns the document's lines into rows of
 * CReviprecio, and AceptarClick collects the ticked rows through marcadas and hands them to
 * fdmfact. The combo boxes act through their change signals, so code that fills or sets them
 * blocks those signals or raises omitir_cambio_lista_ where the reaction is unwanted. The list box
 * must be set before construir_filas, which reads the list from it. revision_ is the header in
 * progress and grabada_ the last one stored.
 */
#include "purchasing/revision_precios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmfact.h"
#include "data/fb.h"
#include "data/replica.h"
#include "platform/dialogos.h"
#include "ui/grilla_edicion.h"
#include "ui/marco_vista.h"

namespace kv {

namespace {

const char* const kTitulo = "Revision Precios Compras";

QVariant decimal_variante(const Decimal& d) { return QVariant::fromValue(d); }

}  // namespace

// Only builds widgets and connections; the lists, prefixes and rows are read later by preparar, so
// creating the view does not pay for them.
PanelRevisionPrecios::PanelRevisionPrecios(const FilaRevisionPrecios& fila, QWidget* vista)
    : QFrame(vista), fila_(fila) {
  setObjectName("PanelRevision");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  // The panel lies on top of the view's own widgets; without a filled background they would show
  // through it.
  setAutoFillBackground(true);
  setWindowTitle(kTitulo);
  auto* caja = new QVBoxLayout(this);
  auto* titulo = new QLabel(kTitulo, this);
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  caja->addWidget(titulo);

  auto* cab = new QGridLayout;
  CPrefijo = new QComboBox(this);
  CPrefijo->setObjectName("CPrefijo");
  ENumero = new QLineEdit(this);
  ENumero->setObjectName("ENumero");
  ENumero->setMaxLength(10);
  CConfirmado = new QCheckBox("Confirmado", this);
  CListas = new QComboBox(this);
  CListas->setObjectName("CListas");
  CIva = new QCheckBox(this);
  CIva->setEnabled(false);
  EUtilidad = new QLineEdit(this);
  EUtilidad->setReadOnly(true);
  EMargen = new QLineEdit(this);
  EMargen->setReadOnly(true);
  cab->addWidget(new QLabel("Número:", this), 0, 0);
  cab->addWidget(CPrefijo, 0, 1);
  cab->addWidget(ENumero, 0, 2);
  cab->addWidget(CConfirmado, 0, 3);
  cab->addWidget(new QLabel("Lista de precios:", this), 1, 0);
  cab->addWidget(CListas, 1, 1, 1, 2);
  cab->addWidget(new QLabel("Iva incluido:", this), 1, 3);
  cab->addWidget(CIva, 1, 4);
  cab->addWidget(new QLabel("Utilidad:", this), 1, 5);
  cab->addWidget(EUtilidad, 1, 6);
  cab->addWidget(new QLabel("Margen:", this), 1, 7);
  cab->addWidget(EMargen, 1, 8);
  caja->addLayout(cab);

  CReviprecio = new ClientDataSet("CReviprecio", this);
  CReviprecio->set_conexion(&fdm->Ketrova);
  // construir_filas opens this query with its fixed arguments and then appends the document's rows
  // itself through agregar_fila.
  CReviprecio->set_sql("select * from revisa_precios(1,'2008/01/01','2008/01/01')");
  // A new price typed gives the row's percent from its cost.
  CReviprecio->al_cambiar = [this](ClientDataSet& ds, const QString& campo) {
    // Reacting to NUEVO alone also keeps the write to PORC below from starting another
    // calculation. When porcentaje_revision gives no value, PORC keeps the one it had.
    if (campo != "NUEVO") return;
    if (const auto p = porcentaje_revision(sugerir_utilidad_, ds.decimal("COSTO"), ds.decimal("NUEVO")))
      ds.set_valor("PORC", decimal_variante(*p));
  };
  Grilla = new GrillaEdicion(CReviprecio, this);
  Grilla->setObjectName("GrRevision");
  Grilla->set_columnas({{"ARTICULO", "Código"},
                        {"DESCR", "Descripción"},
                        {"FIJO", "Precio"},
                        {"UNIDAD", "Unidad"},
                        {"COSTO", "Costo"},
                        {"PORC", "Porc."},
                        {"SUGERIDO", "Precio sugerido"},
                        {"DIFER", "Diferencia"},
                        {"NUEVO", "Nuevo"},
                        {"OK", "Cambiar"}});
  Grilla->modelo()->si_no = {"OK"};
  // The other columns are results of the proposal and stay read-only.
  Grilla->modelo()->celda_editable = [](int, const QString& campo) { return campo == "NUEVO" || campo == "OK"; };
  Navegador* nav = Grilla->navegador();
  nav->Insertar->hide();
  nav->Borrar->hide();
  nav->Grabar->hide();
  caja->addWidget(Grilla->con_pie_y_navegador("CajaGrRevision"), 1);

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  Aceptar = new QPushButton("F2:Aceptar", this);
  Aceptar->setObjectName("Aceptar");
  // Without focus on click, the keyboard stays in the grid; it also means a click does not close
  // an open cell editor, which AceptarClick therefore does itself.
  Aceptar->setFocusPolicy(Qt::NoFocus);
  Cancelar = new QPushButton("Esc:Cancelar", this);
  Cancelar->setObjectName("Cancelar");
  Cancelar->setFocusPolicy(Qt::NoFocus);
  botones->addWidget(Aceptar);
  botones->addWidget(Cancelar);
  caja->addLayout(botones);
  connect(Aceptar, &QPushButton::clicked, this, [this] { AceptarClick(); });
  connect(Cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
  // The item data is the prefix's PREF_ACTUAL. It goes both into propuesto and into the edit box,
  // where the user may type another number, so AceptarClick reads the box again.
  connect(CPrefijo, &QComboBox::currentIndexChanged, this, [this](int i) {
    revision_.propuesto = i >= 0 ? CPrefijo->itemData(i).toString() : QString();
    ENumero->setText(revision_.propuesto);
  });
  connect(CListas, &QComboBox::currentIndexChanged, this, [this] { cambio_lista(); });
  // A child widget that is not hidden explicitly would appear together with its view.
  hide();
}

void PanelRevisionPrecios::abrir() {
  if (!fdm->valide_acceso(fila_.modulo, 3)) {
    kv::mostrar("Acceso no permitido. Contacte al administrador del sistema.");
    return;
  }
  if (!fila_.lineas || fila_.lineas->registros() == 0) {
    kv::mostrar("No hay articulos registrados en la factura para revisar los precios");
    return;
  }
  // A preparation that fails, or that the user leaves without choosing, keeps preparada_ false, so
  // the next F10 starts it again. Once it is true, later openings show the panel as it was left.
  if (!preparada_ && !fdm->protegido([this] { preparada_ = preparar(); })) preparada_ = false;
  if (!preparada_) return;
  // Over the view, most of its width.
  QWidget* vista = parentWidget();
  // A view of 1280 by 720 gives a panel of 1100 by 460 at 90, 130; one of 800 by 400 gives 760 by
  // 360 at 20, 20.
  const int ancho = std::min(vista->width() - 40, 1100), alto = std::min(vista->height() - 40, 460);
  setGeometry((vista->width() - ancho) / 2, (vista->height() - alto) / 2, ancho, alto);
  show();
  raise();
  if (fila_.marco)
    fila_.marco->mostrar(this, Grilla);
  else
    Grilla->setFocus();
}

bool PanelRevisionPrecios::preparar() {
  // Any setting other than "UTILIDAD", an empty one included, leaves this false. The flag is
  // passed to porcentaje_revision whenever a new price is typed.
  sugerir_utilidad_ =
      fdm->configuracion("FACTURACION", "ARTICULOS", "SUGERIR PRECIOS CON PORCENTAJE DE MARGEN O UTILIDAD").trimmed() ==
      "UTILIDAD";
  // Read as a whole number; its value plays no part in the proposals.
  const QString clave = "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS";
  const QString redondeo = fdm->configuracion("FACTURACION", "ARTICULOS", clave).trimmed();
  bool entero = false;
  redondeo.toInt(&entero);
  if (!entero)
    fdm->mostrar_advertencia("FACTURACION/ARTICULOS \"" + clave + "\" no es un número entero (\"" + redondeo +
                             "\"): los precios no se redondean.");
  // The lists of the user's branch and of branch 0; every list for a user without branch.
  QString sql = "SELECT LIPR_COD, LIPR_NOM, LIPR_UTIL, LIPR_MARGEN, LIPR_MODIF FROM LISTA_PRECIOS";
  QVariantList params;
  if (fdm->sucursal != 0) {
    sql += " WHERE SUCU_ID = ? OR SUCU_ID = 0";
    params << fdm->sucursal;
  }
  const auto listas = filas(fdm->Ketrova, sql + " ORDER BY LIPR_COD", params);
  if (listas.empty()) {
    kv::mostrar("No hay listas de precios para revisar los precios.");
    return false;
  }
  // The first addItem makes index 0 current and fires the change handler before the item's extra
  // roles are set. The flag keeps that from building rows; poner_lista fills in the percentages
  // later.
  omitir_cambio_lista_ = true;
  CListas->clear();
  for (const auto& l : listas) {
    CListas->addItem(texto_valor(l[1]).trimmed(), l[0].toInt());
    const int i = CListas->count() - 1;
    CListas->setItemData(i, l[2], Qt::UserRole + 1);
    CListas->setItemData(i, l[3], Qt::UserRole + 2);
    CListas->setItemData(i, texto_valor(l[4]).trimmed(), Qt::UserRole + 3);
  }
  // The query orders by LIPR_COD, so this is the lowest code: lists 1, 2 and 5 give 1. New
  // revisions start from it.
  lista_revision_ = listas.front()[0].toInt();
  omitir_cambio_lista_ = false;

  // This comes after the lists are loaded because both ways on from here select a list in the box.
  if (const auto pendiente = revision_pendiente(fdm->Ketrova)) {
    const int r = kv::dialogos().elegir(this, kTitulo,
                                        "Se encontró una revisión previa que no está correctamente registrada. Desea "
                                        "Eliminarla o Recuperarla?",
                                        {"&Abort", "&Retry"});
    // 0 discards the pending revision and starts a new one, 1 takes it up, and any other answer
    // leaves the panel unprepared and closed. A discard that fails also stops here.
    if (r == 0) {
      if (!fdmfact->descarte_revision_pendiente()) return false;
      nueva_revision();
      construir_filas();
    } else if (r == 1) {
      // Taken up: its header, the rows of its list, its lines ticked with their new prices.
      cargar_prefijos();
      revision_ = pendiente->cabecera;
      const QString numero = revision_.numero;
      if (const int i = CPrefijo->findText(revision_.prefijo); i >= 0) CPrefijo->setCurrentIndex(i);
      // Selecting the prefix can run its handler, which writes the prefix's proposed number into
      // the box. Setting the stored number afterwards restores it.
      ENumero->setText(numero);
      CConfirmado->setChecked(revision_.confirmada);
      // Must precede construir_filas, so that the proposals are made for the list of the revision
      // taken up.
      poner_lista(revision_.lista);
      construir_filas();
      for (const PropuestaPrecio& l : pendiente->lineas) {
        // Looks for the first row of the article that is not ticked yet, so a repeated article
        // does not land twice on one row: with two rows of one article, stored prices 2,600 and
        // 2,700 go to the first and the second.
        int fila = -1;
        for (int i = 0; i < CReviprecio->registros() && fila < 0; ++i)
          if (CReviprecio->valor(i, "ARTICULO").toString().trimmed() == l.articulo &&
              CReviprecio->valor(i, "OK").toString() != "S")
            fila = i;
        // The article is not in the document, or its rows are all taken: the stored line gets a
        // row of its own at the end.
        if (fila < 0) {
          agregar_fila(l);
          fila = CReviprecio->registros() - 1;
        }
        CReviprecio->ir_a(fila);
        CReviprecio->editar();
        CReviprecio->set_valor("NUEVO", decimal_variante(l.nuevo));
        CReviprecio->set_valor("OK", "S");
        CReviprecio->grabar();
      }
      CReviprecio->primero();
    } else {
      return false;
    }
    return true;
  }
  nueva_revision();
  construir_filas();
  return true;
}

void PanelRevisionPrecios::cargar_prefijos() {
  // Filling the box would otherwise run the prefix handler and overwrite the number; the callers
  // choose the prefix afterwards.
  CPrefijo->blockSignals(true);
  CPrefijo->clear();
  for (const auto& p : filas(fdm->Ketrova,
                             "SELECT PREF_PRE, PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 39 AND PREF_ACTIVO = 'S' "
                             "ORDER BY PREF_PRE"))
    CPrefijo->addItem(texto_valor(p[0]).trimmed(), texto_valor(p[1]).trimmed());
  CPrefijo->blockSignals(false);
  CPrefijo->setEnabled(CPrefijo->count() > 1);
}

void PanelRevisionPrecios::nueva_revision() {
  cargar_prefijos();
  revision_ = {};
  revision_.fecha = QDate::currentDate();
  revision_.usuario = fdm->usuario;
  revision_.lista = lista_revision_;
  // After the refill index 0 is already current, and selecting it again would send no signal.
  // Passing through -1 makes the next call a real change, so the handler proposes the number.
  CPrefijo->setCurrentIndex(-1);
  if (CPrefijo->count() > 0)
    CPrefijo->setCurrentIndex(0);
  else
    ENumero->clear();
  CConfirmado->setChecked(false);
  poner_lista(lista_revision_);
}

// Sets the list box without building the rows again: the percentages of the list only.
void PanelRevisionPrecios::poner_lista(int lista) {
  omitir_cambio_lista_ = true;
  const int i = CListas->findData(lista);
  // Qt signals only a real change of index, so when the list is already current its percentages
  // are refreshed by a direct call.
  if (CListas->currentIndex() == i)
    cambio_lista();
  else
    CListas->setCurrentIndex(i);
  omitir_cambio_lista_ = false;
}

void PanelRevisionPrecios::cambio_lista() {
  const int i = CListas->currentIndex();
  if (i < 0) return;
  EUtilidad->setText(decimal_de(CListas->itemData(i, Qt::UserRole + 1)).toString(2));
  EMargen->setText(decimal_de(CListas->itemData(i, Qt::UserRole + 2)).toString(2));
  CIva->setChecked(CListas->itemData(i, Qt::UserRole + 3).toString() == "S");
  // When the user picks another list, the rows are built again with that list's proposals; under
  // poner_lista the flag stops this.
  if (!omitir_cambio_lista_) fdm->protegido([this] { construir_filas(); });
}

void PanelRevisionPrecios::agregar_fila(const PropuestaPrecio& p) {
  CReviprecio->agregar();
  CReviprecio->set_valor("ARTICULO", p.articulo);
  CReviprecio->set_valor("DESCR", p.descripcion);
  CReviprecio->set_valor("FIJO", decimal_variante(p.fijo));
  CReviprecio->set_valor("UNIDAD", p.unidad);
  CReviprecio->set_valor("COSTO", decimal_variante(p.costo));
  CReviprecio->set_valor("PORC", decimal_variante(p.porcentaje));
  CReviprecio->set_valor("SUGERIDO", decimal_variante(p.sugerido));
  CReviprecio->set_valor("DIFER", decimal_variante(p.diferencia));
  CReviprecio->set_valor("NUEVO", decimal_variante(p.nuevo));
  CReviprecio->set_valor("OK", p.cambiar ? "S" : "N");
  CReviprecio->grabar();
}

// One row per line of the document, in the lines' order, for the list in the box.
void PanelRevisionPrecios::construir_filas() {
  // Opening comes first on each build, since the decimals are set on the fields of the opened
  // dataset and the rows are appended to it.
  CReviprecio->abrir();
  for (const char* c : {"FIJO", "COSTO", "SUGERIDO", "DIFER", "NUEVO", "PORC"}) CReviprecio->campo(c).decimales = 2;
  const int lista = CListas->currentData().toInt();
  ClientDataSet& l = *fila_.lineas;
  {
    // The grid is told once, after the last row, not at every row.
    const QSignalBlocker callado(CReviprecio);
    Transaction t(fdm->Ketrova, true);
    for (int i = 0; i < l.registros(); ++i) {
      const QString articulo = l.valor(i, fila_.columna_articulo).toString().trimmed();
      // Lines without an article code give no row, so row numbers here need not match those of the
      // document.
      if (articulo.isEmpty()) continue;
      PropuestaPrecio p;
      p.articulo = articulo;
      // Without a proposal the row still appears, with its article code and the default values of
      // PropuestaPrecio.
      if (const auto hallada = propuesta_precio(t, articulo, revision_.fecha, lista)) p = *hallada;
      agregar_fila(p);
    }
  }
  // The blocker ended with the block above, so signals from these two calls get through again.
  CReviprecio->set_orden({});
  CReviprecio->primero();
}

// Reads by position and does not move the grid's current row. Descriptions are cut to 60
// characters.
std::vector<PropuestaPrecio> PanelRevisionPrecios::marcadas() const {
  std::vector<PropuestaPrecio> r;
  for (int i = 0; i < CReviprecio->registros(); ++i) {
    if (CReviprecio->valor(i, "OK").toString().trimmed() != "S") continue;
    auto d = [&](const char* c) { return decimal_de(CReviprecio->valor(i, c)); };
    PropuestaPrecio p;
    p.articulo = CReviprecio->valor(i, "ARTICULO").toString().trimmed();
    p.descripcion = texto_valor(CReviprecio->valor(i, "DESCR")).left(60);
    p.unidad = texto_valor(CReviprecio->valor(i, "UNIDAD")).trimmed();
    p.fijo = d("FIJO");
    p.costo = d("COSTO");
    p.porcentaje = d("PORC");
    p.sugerido = d("SUGERIDO");
    p.diferencia = d("DIFER");
    p.nuevo = d("NUEVO");
    p.cambiar = true;
    r.push_back(p);
  }
  return r;
}

void PanelRevisionPrecios::AceptarClick() {
  // Closes the open cell editor and then saves the row, so that a price just typed is in the
  // dataset before marcadas reads it. A row that cannot be saved stops the accept.
  Grilla->terminar_edicion();
  if (CReviprecio->editando() && !Grilla->grabar_linea()) return;
  revision_.prefijo = CPrefijo->currentText();
  revision_.numero = ENumero->text().trimmed();
  revision_.lista = CListas->currentData().toInt();
  revision_.confirmada = CConfirmado->isChecked();
  const std::vector<PropuestaPrecio> filas_marcadas = marcadas();
  // On failure the panel stays open with its rows and revision_ in place, and grabada_ still names
  // the previous one.
  if (!fdmfact->grabe_revision_compras(revision_, filas_marcadas)) return;
  // The copy must be taken before nueva_revision resets revision_; the replication and the list
  // box below both read the list from it.
  grabada_ = revision_;
  // The prices go under the list the revision names.
  if (replicacion_activa()) fdm->protegido([&] { replique_revision_precios(grabada_.lista, filas_marcadas); });
  // A later accept is another revision.
  nueva_revision();
  // nueva_revision goes back to the first list; this returns the box to the list just used,
  // without building the rows again.
  poner_lista(grabada_.lista);
  hide();
}

// preparada_ stays true, so the next abrir skips the preparation.
void PanelRevisionPrecios::CancelarClick() { hide(); }

}  // namespace kv
