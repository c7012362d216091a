/*
 * Shows one accounting voucher as a header record and two sets of lines, one per book, and carries
 * edits from the screen to the store. FormCreate takes the voucher's number from
 * fdmcnt->id_comprobante, reads the settings, then opens the header and both line sets; entering
 * the header's edit mode decides what may be changed. Other windows leave their choices in fields
 * of the shared fdmcnt, fdmter and fdm objects, and tomar_elecciones moves them into the header or
 * the current line. Storing goes through guardar, which F2 and a change of page call after posting
 * pending lines and testing the balance. The flag cerrando_ lets a decided close pass without a
 * second question.
 */
#include "accounting/edtmovimien.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "accounting/lineas_comprobante.h"
#include "accounting/menu_lineas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/errores.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla_edicion.h"

using kv::Decimal;
using namespace kv::ui;

namespace {

const QString kModulo = "CONTABILIDAD";
const QStringList kBotonesCuentas = {"SBModificar", "SBNueva", "SBBorrar"};
const QString kSinAcceso = "Acceso no permitido. comuníquese con el administrador del sistema.";

// The trim makes a value of blanks count as empty, which the isEmpty tests on codes and NITs
// throughout the window depend on.
QString texto(const QVariant& v) { return kv::texto_valor(v).trimmed(); }
// Turns an emptied field into a null value, so that no empty string is written where there is no
// code or name.
QVariant o_nulo(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// Both books use the same key, voucher number plus CODE_ITEM, so one query text serves two tables.
// The ENCO_CONSEC parameter is left unset here; abrir_comprobante fills it before opening. The
// data set belongs to the given parent.
kv::ClientDataSet* lineas(const QString& nombre, const QString& tabla, QObject* padre) {
  auto* ds = new kv::ClientDataSet(nombre, padre);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql("SELECT * FROM " + tabla + " WHERE ENCO_CONSEC = :ENCO_CONSEC ORDER BY CODE_ITEM");
  ds->set_tabla_actualizacion(tabla, {"ENCO_CONSEC", "CODE_ITEM"});
  return ds;
}

}  // namespace

Tfedtmovimien::Tfedtmovimien(QWidget* parent) : Tfedtmovimien(parent, false) {}

// "Editar comprobantes contables": one stored accounting voucher with its lines in both books (the local book
// "Dec.2649" and "NIIF"), opened from every door that shows the voucher of a document. The lock dates of each book
// decide which grid may change; with both locked, or for a voucher another module made, F2 prints instead of storing.
// F2 stores header and lines of both books in one transaction when each book balances, then prints; a change of page
// stores too; F3 deletes the voucher; "Replicar a NIIF" rebuilds the NIIF lines from the local ones through the
// equivalences of the chart, and a template chosen replaces the local lines.
Tfedtmovimien::Tfedtmovimien(QWidget* parent, bool entrada) : kv::Ventana(parent), entrada_(entrada) {
  setObjectName(entrada ? "fmovimien" : "fedtmovimien");
  setWindowTitle(entrada ? "Comprobantes contables" : "Editar comprobantes contables");
  colocacion = kv::Colocacion::escalonada(140, 140);
  resize(1000, 600);

  CMovimiento = new kv::ClientDataSet("CMovimiento", this);
  CMovimiento->set_conexion(&fdm->Ketrova);
  CMovimiento->set_sql("SELECT * FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :ID");
  CMovimiento->set_tabla_actualizacion("COMPROBANTE_ENCABEZADO", {"ENCO_CONSEC"});
  CMovimiento->set_origen("TComprobantes");
  CDetalle = lineas("CDetalle", "COMPROBANTE_DETALLE", this);
  CDetalle->set_origen("TComprDetalle");
  Cdetniif = lineas("Cdetniif", "COMPROBANTE_DETALLE_NIIF", this);
  Cdetniif->set_origen("TCompniif");
  DBGridEh1 = new kv::GrillaEdicion(CDetalle, this);
  DBGridEh2 = new kv::GrillaEdicion(Cdetniif, this);
  enlaces_ = new kv::Enlaces(CMovimiento, this);

  // The pages: grid, names of the line, balances, totals and differences. Made before the layout, which places them
  // where they are read, so that Tab reaches the lines after the header and before the buttons.
  PageControl1 = new QTabWidget(this);
  // Builds one page and the LineasComprobante that drives it, and hands that object the read-only
  // fields where it shows names, balances and totals. The local variables receive the controls
  // first, because the book object that keeps them is made further down.
  auto pagina = [this](QWidget*& destino, const char* nombre, kv::GrillaEdicion* g, bool es_niif,
                       const QString& titulo) {
    destino = new QWidget(PageControl1);
    destino->setObjectName(nombre);
    auto* l = new QVBoxLayout(destino);
    l->setContentsMargins(2, 2, 2, 2);
    QLabel* audit = nullptr;
    QLineEdit* audit_niif = nullptr;
    QLineEdit *nc, *nt, *nce, *sc, *st, *sce, *td, *tc, *dd, *dc;
    // The suffix keeps the object names of the two pages apart: the account name is ENomcuentaL on
    // the local page and ENomcuentaN on the NIIF one.
    const QString s = es_niif ? "N" : "L";
    QWidget* panel_linea = new QWidget(destino);
    construir_capa(
        panel_linea,
        columna({fila({etiqueta("Cuenta:"), campo(nc, "ENomcuenta" + s, {.solo_lectura = true}).estirar(1),
                       etiqueta("Tercero:"), campo(nt, "ENomtercero" + s, {.solo_lectura = true}).estirar(1),
                       etiqueta("Centro costo:"), campo(nce, "ENomcentro" + s, {.solo_lectura = true}).estirar(1)}),
                 fila({etiqueta("Saldo:"),
                       campo(sc, "ESaldocuenta" + s, {.ancho = 110, .solo_lectura = true, .monto = true}),
                       campo(st, "ESaldotercero" + s, {.ancho = 110, .solo_lectura = true, .monto = true}),
                       campo(sce, "ESaldocentro" + s, {.ancho = 110, .solo_lectura = true, .monto = true}), estirar(),
                       etiqueta("TOTALES:"),
                       campo(td, "ETotdebitos" + s, {.ancho = 110, .solo_lectura = true, .monto = true}),
                       campo(tc, "ETotcreditos" + s, {.ancho = 110, .solo_lectura = true, .monto = true}),
                       etiqueta("Diferencia:"),
                       campo(dd, "EDifdebito" + s, {.ancho = 110, .solo_lectura = true, .monto = true}),
                       campo(dc, "EDifcredito" + s, {.ancho = 110, .solo_lectura = true, .monto = true})})},
                0));
    // Only the local page gets a line filter; CBFiltro therefore acts on the local lines whichever
    // page is shown.
    if (!es_niif) {
      FiltroLocal = new kv::FiltroLineas(g, destino);
      FiltroLocal->hide();
      l->addWidget(FiltroLocal);
    }
    l->addWidget(g->con_pie_y_navegador(es_niif ? "PanelNiif" : "PanelLocal"), 1);
    l->addWidget(panel_linea);
    // Who changed the book last, at the right of the navigator.
    if (es_niif) {
      audit_niif = new QLineEdit(destino);
      audit_niif->setObjectName("Edit3");
      aplicar(audit_niif, {.ancho = 420, .solo_lectura = true});
      g->navegador()->layout()->addWidget(audit_niif);
    } else {
      audit = new QLabel(destino);
      audit->setObjectName("LabAudit");
      g->navegador()->layout()->addWidget(audit);
    }
    PageControl1->addTab(destino, titulo);
    kv::LineasComprobante* libro = new kv::LineasComprobante(es_niif, es_niif ? Cdetniif : CDetalle, g, this,
                                                             kv::DiferenciasLineas{.editor = !entrada_});
    libro->ENomcuenta = nc;
    libro->ENomtercero = nt;
    libro->ENomcentro = nce;
    libro->ESaldocuenta = sc;
    libro->ESaldotercero = st;
    libro->ESaldocentro = sce;
    libro->ETotdebitos = td;
    libro->ETotcreditos = tc;
    libro->EDifdebito = dd;
    libro->EDifcredito = dc;
    (es_niif ? niif : local) = libro;
    // Each page makes only one of the two audit controls. Without these tests the second call
    // would overwrite the first page's pointer with null.
    if (audit) LabAudit = audit;
    if (audit_niif) Edit3 = audit_niif;
  };
  // The order of these two calls fixes the page numbers: 0 is the local book and 1 the NIIF one.
  // pagina_niif, pagina_cambiada and pagina_inicial_ rely on it.
  pagina(TabSheet1, "TabSheet1", DBGridEh1, false, "Dec.2649");
  pagina(TabSheet2, "TabSheet2", DBGridEh2, true, "NIIF");

  const Opciones fijo{.solo_lectura = true};
  // The two forms of the window share this layout but not all its controls: the entry form makes
  // CBTipo, EDia as an editable field and CBPrefijo, while the editor makes ETipo, DBEdit1 and
  // Edit1. SBPlantilla is made once in either case, in the top row for the entry and in the bottom
  // row for the editor.
  construir(
      this,
      columna(
          {
              panel(
                  Panel1, "Panel1",
                  columna(
                      {entrada
                           ? fila({etiqueta("Tipo:"), lista(CBTipo, "CBTipo", {.ancho = 220}),
                                   campo(EAno, "EAno", {.ancho = 45, .solo_lectura = true}),
                                   campo(EMes, "EMes", {.ancho = 90, .solo_lectura = true}),
                                   boton(SBMesmenos, "SBMesmenos", "<", {.ancho = 24, .junto_campo = true}),
                                   boton(SBMesmas, "SBMesmas", ">", {.ancho = 24, .junto_campo = true}),
                                   etiqueta("Día:"), campo(EDia, "EDia", {.ancho = 30, .largo = 2}),
                                   boton(SBBuscar, "SBBuscar", "Buscar", {.junto_campo = true}),
                                   boton(SBPlantilla, "SBPlantilla", "Plantilla", {.junto_campo = true}), estirar(),
                                   etiqueta("Número:"), lista(CBPrefijo, "CBPrefijo", {.ancho = 70}),
                                   campo(DBEdit2, "DBEdit2", {.ancho = 70, .largo = 8})})
                           : fila({etiqueta("Tipo:"), campo(ETipo, "ETipo", {.ancho = 200, .solo_lectura = true}),
                                   etiqueta("Número:"), campo(DBEdit1, "DBEdit1", {.ancho = 45, .solo_lectura = true}),
                                   campo(DBEdit2, "DBEdit2", {.ancho = 70, .solo_lectura = true}), etiqueta("Año:"),
                                   campo(EAno, "EAno", {.ancho = 45, .solo_lectura = true}),
                                   campo(EMes, "EMes", {.ancho = 90, .solo_lectura = true}), etiqueta("Día:"),
                                   campo(EDia, "EDia", {.ancho = 30, .solo_lectura = true}), estirar(),
                                   campo(Edit1, "Edit1", {.ancho = 260, .solo_lectura = true})}),
                       fila({etiqueta("Referencia:"), campo(DBEdit3, "DBEdit3", {.ancho = 90, .largo = 8}),
                             etiqueta("Concepto:"), campo(DBEdit4, "DBEdit4", {.largo = 60}).estirar(1),
                             casilla(DBCheckBox1, "DBCheckBox1", "Descontable"), etiqueta("Monto:"),
                             campo(DBEdit5, "DBEdit5", {.ancho = 110, .monto = true})}),
                       // The observations share the third party's row: the line grid gets the room.
                       fila({etiqueta("Tercero:"), campo(DBEdit6, "DBEdit6", {.ancho = 110, .largo = 20}),
                             campo(DBEdit7, "DBEdit7", fijo).estirar(2), etiqueta(LMandante, "LMandante", "Mandante:"),
                             campo(DBEdit8, "DBEdit8", {.ancho = 110, .largo = 20}),
                             campo(EMandante, "EMandante", fijo).estirar(1), etiqueta("Observac:"),
                             campo(DBEdit9, "DBEdit9").estirar(2),
                             casilla(DBCheckBox2, "DBCheckBox2", "Generar comprobante NIIF"),
                             casilla(CBFiltro, "CBFiltro", "Filtro")})},
                      2)),
              control(PageControl1, "PageControl1").estirar(1),
              grupo(GArticulo, "GArticulo", "Activo fijo",
                    fila({etiqueta("Código:"), campo(EArticulo, "EArticulo", {.ancho = 120, .solo_lectura = true}),
                          boton(SBArticulo, "SBArticulo", "..."), etiqueta("Descripción:"),
                          campo(EDescarticulo, "EDescarticulo", fijo).estirar(1),
                          boton(BContinuar, "BContinuar", "Continuar")})),
              grupo(GDocumento, "GDocumento", "Documento cartera ",
                    fila({etiqueta("Número:"), lista(ETiponue, "ETiponue", {.ancho = 180}),
                          campo(ENumnue, "ENumnue", {.ancho = 100, .largo = 10}), etiqueta("Vence:"),
                          fecha(DTVence, "DTVence"), etiqueta("Aplica a:"), lista(ETipoapl, "ETipoapl", {.ancho = 180}),
                          campo(ENumapl, "ENumapl", {.ancho = 100, .largo = 10}), estirar(),
                          boton(BContinuarDoc, "BContinuarDoc", "Continuar")})),
              fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), boton(SBBorrar, "SBBorrar", "F3:Borrar"),
                    boton(AdvGlowButton3, "AdvGlowButton3", "F8:Doctos"),
                    entrada ? nada() : boton(SBPlantilla, "SBPlantilla", "Plantilla"), estirar(),
                    boton(SBCancel, "SBCancel", "Esc:Cancelar")}),
          },
          4));
  GArticulo->hide();
  GDocumento->hide();
  if (entrada) {
    SBBorrar->hide();
    AdvGlowButton3->hide();
    SBPlantilla->setToolTip("Plantilla (F11)");
    SBBuscar->setToolTip("Buscar comprobantes");
  }
  // This read-only field receives the focus when mostrar_caja_articulo opens the box, so it must
  // accept it by Tab and by click.
  EArticulo->setFocusPolicy(Qt::StrongFocus);

  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh2->setObjectName("DBGridEh2");

  // The menu asks for its grid each time it needs one. The NIIF grid wins when it has the focus;
  // otherwise the grid of the page shown is used.
  MenuGrillas =
      new kv::MenuLineas([this]() -> kv::GrillaEdicion* { return DBGridEh2->hasFocus() ? DBGridEh2 : libro()->grilla; },
                         "Comprobante contable %[Today]", "EdCompCont", this);
  // The order here is the order on screen, and the NIIF headings below are changed by position:
  // moving one of the first four entries means adjusting the indices 0, 2 and 3 too.
  const QList<std::pair<QString, QString>> col_local = {
      {"CUEN_COD", "Código"},    {"TERC_NIT", "Tercero"},       {"PROY_COD", "Centro"},
      {"CENT_COD", "Subc."},     {"CODE_CONCEPTO", "Concepto"}, {"CONC_COD", "Categoría"},
      {"CODE_REFER", "Ref."},    {"CODE_BASE", "Base"},         {"CODE_PORC", "Porc."},
      {"CODE_DEBITO", "Débito"}, {"CODE_CREDITO", "Crédito"},   {"CODE_DESCONTABLE", "Desc."}};
  QList<std::pair<QString, QString>> col_niif = col_local;
  col_niif[0].second = "Cuenta";
  col_niif[2].second = "Proy.";
  col_niif[3].second = "Centro";
  for (kv::LineasComprobante* libro : {local, niif}) {
    kv::GrillaEdicion* g = libro->grilla;
    g->set_columnas(libro->niif ? col_niif : col_local);
    g->sumar("CODE_BASE");
    g->sumar("CODE_DEBITO");
    g->sumar("CODE_CREDITO");
    // A double click must not open the cell's editor, because the handler below gives it another
    // meaning that depends on the column.
    g->setEditTriggers(g->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(g, &QAbstractItemView::doubleClicked, this, [this, libro] {
      kv::proteger([this, libro] {
        kv::GrillaEdicion* gr = libro->grilla;
        if (!gr->modelo()->editable) return;
        // Without a current cell the column is -1; the floor of 0 makes the click count for the
        // first column instead of asking the model for a column that does not exist.
        const QString campo = gr->modelo()->campo_de_columna(std::max(gr->currentIndex().column(), 0));
        if (campo == "CODE_DEBITO" || campo == "CODE_CREDITO") {
          libro->sugerir();
        } else if (campo == "CUEN_COD" || campo == "TERC_NIT") {
          libro->preparar_linea();
          libro->asignar(campo, "?" + libro->texto(campo));
        } else if (campo == "PROY_COD" || campo == "CENT_COD") {
          libro->preparar_linea();
          // Project and centre are chosen together, so a double click on either cell puts the
          // request on the centre field.
          libro->asignar("CENT_COD", "?");
        } else if (campo == "CONC_COD") {
          // The categories window is not waited for with a result: its choice is picked up from
          // fdmcnt->concepto_elegido when this callback runs.
          abrir_eleccion("Tfconceptos", [this] { FormActivate(); });
        }
      });
    });
    // Each grid gets its own action, but both run the same replication, which always goes from the
    // local lines to the NIIF ones.
    auto* replicar = new QAction("Replicar a NIIF", g);
    replicar->setObjectName("ReplicaraNIIF1");
    connect(replicar, &QAction::triggered, this, [this] { kv::proteger([this] { ReplicaraNIIF1Click(); }); });
    MenuGrillas->instalar(g, {replicar});
    // Lets the line object read header fields without knowing the header's data set; with no
    // voucher open it answers an invalid value rather than reading an empty set.
    libro->cabecera = [this](const QString& campo) {
      return CMovimiento->activo() && !CMovimiento->vacio() ? CMovimiento->valor(campo) : QVariant();
    };
    // The voucher's own period, whatever the user's.
    libro->periodo = [this] {
      // The date is text in the form yyyyMMdd, so 20261215 gives the pair 2026 and 12.
      const QString f = texto(CMovimiento->valor("ENCO_FECHA"));
      return std::pair<int, int>(f.left(4).toInt(), f.mid(4, 2).toInt());
    };
    libro->tomar_elecciones = [this] { tomar_elecciones(); };
    libro->caja_articulo = [this](const QString& tipo) { mostrar_caja_articulo(tipo); };
    libro->caja_documento = [this, libro](bool mostrar) {
      if (mostrar) {
        // Remembers which book opened the box. The handlers of its fields write to this book's
        // line, not to whichever page happens to be in front.
        libro_documento_ = libro;
        // findData answers -1 for a type that is not in the list; the floor of 0 then selects the
        // blank entry that cargar_listas puts first.
        ETiponue->setCurrentIndex(std::max(ETiponue->findData(libro->lineas->valor("CODE_TIPONUE").toInt()), 0));
        ENumnue->setText(libro->texto("CNDE_DOCNUMERO"));
        ETipoapl->setCurrentIndex(std::max(ETipoapl->findData(libro->lineas->valor("CODE_TIPOAPL").toInt()), 0));
        ENumapl->setText(libro->texto("CNDE_DOCAPLICA"));
        GDocumento->show();
        // The due date starts today, on the line too.
        DTVence->setDate(QDate::currentDate());
        // The date is assigned explicitly because setDate sends dateChanged only when the date
        // differs. If the control already showed today, the handler below would not run and the
        // line would keep no due date.
        libro->asignar("DOCO_VENCE", QDate::currentDate().toString("yyyyMMdd"));
        ETiponue->setFocus();
      } else {
        GDocumento->hide();
      }
    };
  }
  connect(DTVence, &QDateEdit::dateChanged, this, [this](const QDate& f) {
    kv::proteger([&] {
      // Only a visible box may change the line: a date set while it is closed must not reach a
      // line the user is not looking at.
      if (GDocumento->isVisible() && libro_documento_ && !libro_documento_->lineas->vacio())
        libro_documento_->asignar("DOCO_VENCE", f.toString("yyyyMMdd"));
    });
  });
  // Ties a text field of the document box to a field of the line, written when the user leaves the
  // field or presses Enter. An empty text is written as null.
  auto documento = [this](QLineEdit* e, const char* campo, bool entero) {
    connect(e, &QLineEdit::editingFinished, this, [this, e, campo, entero] {
      kv::proteger([&] {
        if (!libro_documento_ || libro_documento_->lineas->vacio()) return;
        const QString t = e->text().trimmed();
        libro_documento_->asignar(campo, t.isEmpty() ? QVariant() : entero ? QVariant(t.toInt()) : QVariant(t));
      });
    });
  };
  documento(ENumnue, "CNDE_DOCNUMERO", false);
  documento(ENumapl, "CNDE_DOCAPLICA", false);
  // The signal activated comes only from a choice made by the user, so filling the box through
  // setCurrentIndex when it opens does not write back to the line.
  for (auto [lista, campo] : {std::pair<QComboBox*, const char*>{ETiponue, "CODE_TIPONUE"}, {ETipoapl, "CODE_TIPOAPL"}})
    connect(lista, &QComboBox::activated, this, [this, lista, campo] {
      kv::proteger([&] {
        if (!libro_documento_ || libro_documento_->lineas->vacio()) return;
        // The blank first entry carries no data, so choosing it stores null and removes the
        // document type from the line.
        const QVariant tipo = lista->currentData();
        libro_documento_->asignar(campo, tipo.isValid() ? tipo : QVariant());
      });
    });
  connect(CBFiltro, &QCheckBox::toggled, this, [this](bool si) {
    FiltroLocal->setVisible(si);
    FiltroLocal->aplicar();
  });
  // Double clicks on the two NIT fields are caught in eventFilter, which opens the third parties'
  // chooser.
  for (QLineEdit* e : {DBEdit6, DBEdit8}) e->installEventFilter(this);
  // "Continuar" closes its box and the line's grid takes the keys again: the next key belongs to the lines.
  kv::al_pulsar(BContinuarDoc, [this] {
    GDocumento->hide();
    libro()->grilla->setFocus(Qt::OtherFocusReason);
  });
  kv::al_pulsar(BContinuar, [this] {
    kv::LineasComprobante* libro = this->libro();
    // The code shown in the box is written to the current line on leaving it; an empty box clears
    // the line's article.
    if (!libro->lineas->vacio()) libro->asignar("ARTI_COD", o_nulo(EArticulo->text().trimmed()));
    GArticulo->hide();
    libro->grilla->setFocus(Qt::OtherFocusReason);
  });
  kv::al_pulsar(SBArticulo, [this] { SBArticuloClick(); });

  // The entry form never makes DBEdit1, since it has the prefix list instead, so this link depends
  // on the pointer being null there.
  if (DBEdit1) enlaces_->campo(DBEdit1, "PRCO_PREF");
  enlaces_->campo(DBEdit2, "ENCO_NUMERO");
  enlaces_->campo(DBEdit3, "ENCO_REFER");
  enlaces_->campo(DBEdit4, "ENCO_CONCEPTO");
  enlaces_->casilla(DBCheckBox1, "ENCO_DESCONTABLE");
  enlaces_->campo(DBEdit5, "ENCO_MONTO");
  enlaces_->campo(DBEdit6, "TERC_NIT");
  enlaces_->campo(DBEdit7, "ENCO_NOMTERC");
  enlaces_->campo(DBEdit8, "ENCO_MANDANTE");
  enlaces_->campo(DBEdit9, "ENCO_OBS");
  enlaces_->casilla(DBCheckBox2, "ENCO_REPNIIF");
  // The two NIT fields need work after a change: the name has to be looked up, and a text starting
  // with a question mark opens the chooser.
  enlaces_->al_cambiar = [this](const QString& campo) {
    if (campo == "TERC_NIT") tercero_cambiado();
    if (campo == "ENCO_MANDANTE") mandante_cambiado();
  };

  // Which control has the focus inside this window: a grid, or the header.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
    // Focus that leaves for another window, or for none, does not alter foco_grilla_. The flag
    // thus still tells where the user was when a chooser was opened, and tomar_elecciones uses it
    // to send the chosen NIT to the header or to the line.
    if (!ahora || (ahora != this && !isAncestorOf(ahora))) return;
    foco_grilla_ =
        DBGridEh1 == ahora || DBGridEh2 == ahora || DBGridEh1->isAncestorOf(ahora) || DBGridEh2->isAncestorOf(ahora);
    if (foco_grilla_) local->revalidar = niif->revalidar = true;
  });
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [this](int i) { kv::proteger([this, i] { pagina_cambiada(i); }); });

  // A value typed into a cell or a header field belongs to its row before any key acts.
  teclas->ejecutor = [this](const std::function<void()>& accion) {
    // If a cell refuses its value the key does nothing more, so that F2 cannot store a voucher
    // while a rejected text is still in the editor.
    for (kv::GrillaEdicion* g : {DBGridEh1, DBGridEh2})
      if (!g->terminar_edicion()) return;
    kv::proteger([&] {
      // The header's fields are written before the action runs, so an action that reads
      // CMovimiento, such as F3 or F2, sees what was just typed.
      enlaces_->escribir();
      accion();
    });
  };
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  // "F3:Borrar" and "F8:Doctos" answer the keys their captions show.
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_F8, [this] { AdvGlowButton3Click(); });
  teclas->agregar(Qt::Key_F5, [this] { libro()->sugerir(); });
  teclas->agregar(Qt::Key_F6, [this] {
    // The chooser tells only whether something was chosen; the NIT itself waits in
    // fdmter->nit_elegido. F7 and F9 follow the same pattern with the fields of fdmcnt.
    if (kv::ejecutar_selector("Tfterceros", this)) tomar_elecciones();
  });
  teclas->agregar(Qt::Key_F7, [this] {
    if (kv::ejecutar_selector("Tfcentros", this)) tomar_elecciones();
  });
  // The local chart, whichever page is shown.
  teclas->agregar(Qt::Key_F9, [this] {
    if (kv::ejecutar_selector("Tfcuentas", this, kBotonesCuentas)) tomar_elecciones();
  });
  // F11 hides the CODE_DESCONTABLE column and F12 brings it back, in the local grid only; the
  // column is looked up by name because its position is not fixed here.
  teclas->agregar(Qt::Key_F11,
                  [this] { DBGridEh1->setColumnHidden(DBGridEh1->modelo()->columna("CODE_DESCONTABLE"), true); });
  teclas->agregar(Qt::Key_F12,
                  [this] { DBGridEh1->setColumnHidden(DBGridEh1->modelo()->columna("CODE_DESCONTABLE"), false); });
  teclas->agregar(Qt::Key_Escape, [this] {
    kv::LineasComprobante* l = libro();
    QWidget* foco = QApplication::focusWidget();
    // Escape works in two steps: with a line being edited in the focused grid it undoes that line
    // and the window stays; the next Escape goes on to close the voucher.
    if ((foco == l->grilla || l->grilla->isAncestorOf(foco)) && l->lineas->editando()) {
      l->lineas->cancelar();
      l->mostrar_linea(false);
      return;
    }
    SBCancelClick();
  });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBCancel, [this] { SBCancelClick(); });
  kv::al_pulsar(AdvGlowButton3, [this] { AdvGlowButton3Click(); });
  kv::al_pulsar(SBPlantilla, [this] { SBPlantillaClick(); });
}

// --- creation ------------------------------------------------------------------------------------------------------

bool Tfedtmovimien::FormCreate() {
  // Loads the voucher in a fixed order: settings first, because opening the header already applies
  // rules, then the lists, then the data, then the columns and texts that need open data. It
  // returns false, after a message, when the rounding setting is not a number or the voucher does
  // not exist.
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The number is taken over and the shared field emptied at once, so that no window opened later
  // takes it for its own.
  consec_ = fdmcnt->id_comprobante.trimmed().toInt();
  fdmcnt->id_comprobante.clear();
  if (!leer_configuracion()) return false;
  cargar_listas();

  // Who changed the voucher last, in each book.
  auto auditoria = [this](int tipo) {
    // The audit rows of the two books are told apart by the document type: 1 for the local book
    // and 1001 for NIIF, both with this voucher's number. With no row the text after the caption
    // stays empty.
    return texto(kv::valor_unico(fdm->Ketrova,
                                 "SELECT FIRST 1 CAST(AUDI_FECHA AS VARCHAR(10)) || '  ' || "
                                 "SUBSTRING(CAST(AUDI_HORA AS VARCHAR(13)) FROM 1 FOR 8) || '  ' || AUDI_USUARIO "
                                 "FROM AUDITORIA WHERE TIDO_COD = ? AND AUDI_IDDOC = ? "
                                 "ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC, AUDI_ID DESC",
                                 {tipo, consec_}));
  };
  LabAudit->setText("ID:" + QString::number(consec_) + " Modificado: " + auditoria(1));
  Edit3->setText("Modificado: " + auditoria(1001));

  abrir_comprobante();
  if (CMovimiento->vacio()) {
    kv::mostrar("No se encontró el comprobante solicitado.");
    return false;
  }
  ajustar_columnas();
  local->numerar(consec_);
  niif->numerar(consec_);
  for (kv::LineasComprobante* l : {local, niif}) l->ofrecer_listas(categorias_);
  // This permission governs every way of storing. Without it F2 is disabled, even for printing,
  // and a change of page stores nothing.
  puede_grabar_ = fdm->acceso_editacomproba(fdm->usuario, kModulo, 30);

  const int tiporef = CMovimiento->valor("ENCO_TIPOREF").toInt();
  const int idref = CMovimiento->valor("ENCO_IDREF").toInt();
  QString id = "Id:" + QString::number(consec_);
  // The originating document is named only when the voucher refers to one; reference types 0, 58
  // and 59 and a reference number of zero show the voucher's own number alone.
  if (tiporef != 0 && tiporef != 58 && tiporef != 59 && idref != 0) {
    QString prefijo, numero;
    fdm->numero_documento(tiporef, idref, prefijo, numero);
    const QString corto =
        texto(kv::valor_unico(fdm->Ketrova, "SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = ?", {tiporef}));
    id += " Original:" + corto + " " + prefijo.left(4) + numero.left(8);
  }
  Edit1->setText(id);
  ETipo->setText(texto(kv::valor_unico(fdm->Ketrova, "SELECT TICO_NOM FROM TIPO_COMPROBANTE WHERE TICO_COD = ?",
                                       {CMovimiento->valor("TICO_COD")})));
  const QString fecha = texto(CMovimiento->valor("ENCO_FECHA"));
  EAno->setText(fecha.left(4));
  const int mes = fecha.mid(4, 2).toInt();
  // Months 13 and 14 are accepted besides the twelve of the calendar. The range test also keeps
  // the index inside the table of names: a month read as 0 from an empty date gives an empty text.
  EMes->setText(mes >= 1 && mes <= 14 ? fdmcnt->meses[mes] : QString());
  EDia->setText(fecha.right(2));
  // The third party's name as it is now; empty for one no longer active.
  CMovimiento->set_valor("ENCO_NOMTERC", o_nulo(fdmter->nom_tercero(texto(CMovimiento->valor("TERC_NIT")))));
  enlaces_->mostrar();
  SBGrabar->setEnabled(puede_grabar_);
  PageControl1->setCurrentIndex(pagina_inicial_);
  pagina_ = pagina_inicial_;
  for (kv::LineasComprobante* l : {local, niif}) {
    l->mostrar_linea(false);
    l->totales();
  }
  return true;
}

// Reads the settings that hold for the whole life of the window and copies the line rules to both
// books. Options count as on only when their value is exactly SI.
bool Tfedtmovimien::leer_configuracion() {
  const QString redondeo =
      fdm->configuracion(kModulo, "GENERAL", "REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES").trimmed();
  bool entero = true;
  // An empty setting means 0 and is accepted; a value such as 10 is handed on as it is, while a
  // text such as 1O fails the conversion and stops the window from opening.
  const int n = redondeo.isEmpty() ? 0 : redondeo.toInt(&entero);
  if (!entero) {
    kv::mostrar("'" + redondeo + "' no es un valor entero válido");
    return false;
  }
  const bool saldos = fdm->configuracion(kModulo, "COMPROBANTES",
                                         "MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS") == "SI";
  descuadre_permitido_ = fdm->configuracion(kModulo, "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS") == "SI";
  const bool porcentaje =
      fdm->configuracion(kModulo, "COMPROBANTES", "INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION") == "SI";
  const bool centros = fdm->configuracion(kModulo, "COMPROBANTES", "FILTRAR CENTROS DE COSTO POR AGENCIA") == "SI";
  const bool mandante =
      fdm->configuracion(kModulo, "COMPROBANTES", "PREGUNTAR MANDANTE EN COMPROBANTES CONTABLES") == "SI";
  for (kv::LineasComprobante* l : {local, niif}) {
    l->redondeo = n;
    l->mostrar_saldos = saldos;
    l->porcentaje_inhabilitado = porcentaje;
    l->filtrar_centros = centros;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{LMandante, DBEdit8, EMandante}) w->setVisible(mandante);
  // Only the exact value 2649 starts on the local page; any other, an unset option included,
  // starts on the NIIF page.
  pagina_inicial_ =
      fdm->configuracion(kModulo, "GENERAL",
                         "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS") ==
              "2649"
          ? 0
          : 1;

  return true;
}

// Meant to run once per window: the categories are emptied first, but the two document boxes are
// only added to, so a second call would repeat their entries.
void Tfedtmovimien::cargar_listas() {
  // The lists: categories for the category cells, receivables and payables document types for the document box.
  categorias_.clear();
  {
    kv::Transaction t(fdm->Ketrova, true);
    kv::Statement q(t, "SELECT CONC_COD FROM CONCEPTO_CONTABLE ORDER BY CONC_COD");
    q.ejecutar();
    while (q.next()) categorias_ << texto(q.valor(0));
    kv::Statement d(t,
                    "SELECT TIDO_COD, TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_CART = 'S' OR TIDO_CXP = 'S' "
                    "ORDER BY TIDO_NOMLARGO");
    d.ejecutar();
    // The blank entry must come first and without data: it is the fallback position for an unknown
    // type, and choosing it clears the type of the line.
    for (QComboBox* c : {ETiponue, ETipoapl}) c->addItem(QString());
    while (d.next())
      for (QComboBox* c : {ETiponue, ETipoapl}) c->addItem(texto(d.valor(1)), d.valor(0).toInt());
  }
}

// Widths that fit 1366 pixels without a horizontal scroll bar; the concept takes what is left. The columns exist
// once the lines were opened.
void Tfedtmovimien::ajustar_columnas() {
  // CODE_CONCEPTO is left out on purpose, since ancho_concepto computes its width. The fixed
  // columns add up to 820 pixels, so a viewport of 1300 leaves 480 for the concept.
  const std::pair<const char*, int> anchos[] = {{"CUEN_COD", 95},      {"TERC_NIT", 95},        {"PROY_COD", 50},
                                                {"CENT_COD", 50},      {"CONC_COD", 65},        {"CODE_REFER", 70},
                                                {"CODE_BASE", 90},     {"CODE_PORC", 55},       {"CODE_DEBITO", 105},
                                                {"CODE_CREDITO", 105}, {"CODE_DESCONTABLE", 40}};
  for (kv::GrillaEdicion* g : {DBGridEh1, DBGridEh2}) {
    QHeaderView* h = g->horizontalHeader();
    // The model answers a negative position for a name it does not have, and the header may hold
    // fewer sections than expected; both are passed over.
    auto valida = [&](int c) { return c >= 0 && c < h->count(); };
    for (auto [nombre, ancho] : anchos)
      if (valida(g->modelo()->columna(nombre))) g->setColumnWidth(g->modelo()->columna(nombre), ancho);
    // Watching the viewport, not the grid, catches every change of the room left for columns, and
    // eventFilter then fits the concept again.
    g->viewport()->installEventFilter(this);
    ancho_concepto(g);
  }
}

// The concept column takes the width the others leave (set, so that the footer's sums follow their columns).
void Tfedtmovimien::ancho_concepto(kv::GrillaEdicion* g) {
  const int concepto = g->modelo()->columna("CODE_CONCEPTO");
  if (concepto < 0 || concepto >= g->horizontalHeader()->count()) return;
  // Hidden columns take no room, so with CODE_DESCONTABLE hidden its 40 pixels go to the concept
  // the next time this runs.
  int otras = 0;
  for (int c = 0; c < g->horizontalHeader()->count(); ++c)
    if (c != concepto && !g->isColumnHidden(c)) otras += g->columnWidth(c);
  // The concept never gets narrower than 150 pixels: with a viewport of 900 and 820 taken by the
  // others it would be left with 80, and the grid scrolls instead.
  g->setColumnWidth(concepto, std::max(g->viewport()->width() - otras, 150));
}

// Used both for the first load and to read everything again after storing, so it depends only on
// consec_.
void Tfedtmovimien::abrir_comprobante() {
  CMovimiento->set_parametro("ID", consec_);
  CMovimiento->abrir();
  for (kv::ClientDataSet* ds : {CDetalle, Cdetniif}) {
    ds->set_parametro("ENCO_CONSEC", consec_);
    ds->abrir();
  }
  // A voucher not found leaves the header empty and out of editing; FormCreate tests for that and
  // gives up.
  if (CMovimiento->vacio()) return;
  CMovimiento->editar();
  CMovimientoAfterEdit();
}

// Each time the header enters editing: who edits, and what the lock dates and the voucher's origin allow.
void Tfedtmovimien::CMovimientoAfterEdit() {
  // Called by hand after each editar that starts a new round of editing, from abrir_comprobante
  // and TabSheet2Exit; the data set does not call it here by itself.
  local->revalidar = niif->revalidar = false;
  // This puts a value in the header that the user did not type, which is why FormCloseQuery leaves
  // the column out when it looks for changes.
  CMovimiento->set_valor("ENCO_USUARIO", fdm->usuario);
  // A voucher being entered is the user's own and takes no lock: the entry checks nothing of it here.
  if (entrada_) {
    local->nit_defecto = texto(CMovimiento->valor("TERC_NIT"));
    for (kv::LineasComprobante* l : {local, niif}) l->limpiar_diferencias();
    return;
  }
  // An administrator is measured against one lock date of its own for both books; everyone else
  // against the date of each book.
  const bool admin = fdm->acceso_editacomproba(fdm->usuario, kModulo, 33);
  const QString fecha = texto(CMovimiento->valor("ENCO_FECHA"));
  auto bloqueada = [&](const char* propia) {
    const QString limite =
        fdm->configuracion(kModulo, "GENERAL", admin ? "FECHA BLOQUEO ADMINISTRADOR" : propia).trimmed();
    // The comparison is between texts and gives the order of dates only because they are written
    // yyyyMMdd. With a limit of 20261201 a voucher of 20261130 is locked and one of 20261201 is
    // not; an empty limit locks nothing.
    return !limite.isEmpty() && fecha < limite;
  };
  // The flags are only turned off here, not on again, so a book once found locked stays so through
  // later rounds of editing in this window.
  if (bloqueada("FECHA DE BLOQUEO")) local_editable_ = false;
  if (bloqueada("FECHA DE BLOQUEO NIIF")) niif_editable_ = false;
  if (!local_editable_ && !niif_editable_) impresion_ = true;
  // A reference type other than 0 marks a voucher made from another document. Unless the setting
  // allows changing it, the whole window goes into print mode.
  if (fdm->configuracion(kModulo, "COMPROBANTES", "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS") != "SI" &&
      CMovimiento->valor("ENCO_TIPOREF").toInt() != 0) {
    local_editable_ = false;
    impresion_ = true;
  }
  // F2 prints and stores nothing in print mode: a line typed into either book would be lost without a word.
  if (impresion_) niif_editable_ = false;
  for (kv::LineasComprobante* l : {local, niif}) {
    const bool editable = l->niif ? niif_editable_ : local_editable_;
    // This flag on the grid's model is what tomar_elecciones and the double click consult, so it
    // has to follow the book's flag each time.
    l->grilla->modelo()->editable = editable;
    l->grilla->navegador()->setEnabled(editable);
  }
  SBGrabar->setText(impresion_ ? "F2:Imprime" : "F2:Grabar");
  // In print mode nothing of the voucher is stored, so its header is shown only.
  for (QLineEdit* e : {DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit8, DBEdit9}) e->setReadOnly(impresion_);
  for (QCheckBox* c : {DBCheckBox1, DBCheckBox2}) c->setEnabled(!impresion_);
  local->nit_defecto = texto(CMovimiento->valor("TERC_NIT"));
  const QString mandante = texto(CMovimiento->valor("ENCO_MANDANTE"));
  EMandante->setText(mandante.isEmpty() ? QString() : fdmter->nom_tercero(mandante));
  for (kv::LineasComprobante* l : {local, niif}) l->limpiar_diferencias();
}

bool Tfedtmovimien::modo_impresion() const { return impresion_; }
bool Tfedtmovimien::pagina_niif() const { return PageControl1->currentIndex() == 1; }
// The current book is derived from the page shown, not stored, so it cannot disagree with the
// tabs; pagina_ is kept apart and tells which page was left.
kv::LineasComprobante* Tfedtmovimien::libro() const { return pagina_niif() ? niif : local; }

// --- the header
// --------------------------------------------------------------------------------------------------------

// The third parties' chooser for the header's third party or its principal; the choice is taken as on activation.
void Tfedtmovimien::elegir_tercero(bool mandante, const QString& inicial) {
  // The flag travels with the choice: tomar_elecciones reads it to decide between ENCO_MANDANTE
  // and TERC_NIT, so it must be set before the chooser opens.
  fdmter->eleccion_mandante = mandante;
  // Hands the chooser the text to start from and takes it back afterwards, so that the next
  // chooser does not start from an old text.
  fdmcnt->cuenta_inicial = inicial;
  const bool elegido = kv::ejecutar_selector("Tfterceros", this);
  fdmcnt->cuenta_inicial.clear();
  // Needed even when nothing was chosen: the callers empty the field before asking, and the screen
  // would still show the text with the question mark.
  enlaces_->mostrar();
  if (elegido) {
    // The request came from the header, so the choice must go there even if a grid had the focus
    // last.
    foco_grilla_ = false;
    tomar_elecciones();
  }
  // tomar_elecciones resets the flag only when it finds a NIT; this covers a cancelled choice,
  // after which the next NIT would otherwise go to the wrong field.
  fdmter->eleccion_mandante = false;
}

bool Tfedtmovimien::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::Resize) {
    for (kv::GrillaEdicion* g : {DBGridEh1, DBGridEh2})
      if (objeto == g->viewport()) ancho_concepto(g);
  }
  // A double click on either NIT field opens the chooser, and the event is consumed so that the
  // field does not select a word as well. In print mode it keeps its ordinary effect.
  if (evento->type() == QEvent::MouseButtonDblClick && (objeto == DBEdit6 || objeto == DBEdit8) && !impresion_ &&
      CMovimiento->activo() && !CMovimiento->vacio()) {
    kv::proteger([&] { elegir_tercero(objeto == DBEdit8, QString()); });
    return true;
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

// Runs after each change of the header's NIT, typed or chosen. A text such as ?900 is a request,
// not a NIT: the field is emptied and the chooser starts from 900, and the NIT chosen there comes
// back through tomar_elecciones to this same method for its name.
void Tfedtmovimien::tercero_cambiado() {
  const QString nit = texto(CMovimiento->valor("TERC_NIT"));
  if (nit.startsWith('?')) {
    CMovimiento->set_valor("TERC_NIT", QVariant());
    elegir_tercero(false, nit.mid(1));
    return;
  }
  if (nit.isEmpty()) return;
  const QString nombre = fdmter->nom_tercero(nit);
  CMovimiento->set_valor("ENCO_NOMTERC", o_nulo(nombre));
  if (nombre.isEmpty()) {
    if (kv::dialogos().pregunta(this, kv::nombre_programa(), "Tercero no encontrado. Desea crearlo?")) {
      // The new NIT is handed to the creation window through the shared field. If that window
      // cannot be made the field is emptied, or the next activation would take it as a choice.
      fdmter->nit_elegido = nit;
      if (QWidget* w = kv::crear_ventana("Tfnvotercero", this))
        kv::mostrar_hija(w);
      else
        fdmter->nit_elegido.clear();
    } else {
      // Refusing to create the third party removes the NIT; the name was already set to null
      // above, and the default NIT for the lines keeps its previous value.
      CMovimiento->set_valor("TERC_NIT", QVariant());
      enlaces_->mostrar();
      return;
    }
  }
  // Lines of the local book take the header's NIT as their default, so it changes together with
  // the header.
  local->nit_defecto = nit;
  enlaces_->mostrar();
}

// Follows the pattern of tercero_cambiado, with one difference: an unknown NIT is not offered for
// creation but cleared, with a message.
void Tfedtmovimien::mandante_cambiado() {
  const QString nit = texto(CMovimiento->valor("ENCO_MANDANTE"));
  if (nit.startsWith('?')) {
    CMovimiento->set_valor("ENCO_MANDANTE", QVariant());
    elegir_tercero(true, nit.mid(1));
    return;
  }
  if (nit.isEmpty()) {
    EMandante->clear();
    return;
  }
  const QString nombre = fdmter->nom_tercero(nit);
  EMandante->setText(nombre);
  if (nombre.isEmpty()) {
    CMovimiento->set_valor("ENCO_MANDANTE", QVariant());
    enlaces_->mostrar();
    kv::mostrar("El NIT indicado no esta registrado.");
  }
}

// --- activation: the choices made in the windows opened from here
// ---------------------------------------------------------

void Tfedtmovimien::FormActivate() {
  kv::proteger([this] { tomar_elecciones(); });
}

// Takes whatever the chooser windows left in the shared fields. Each simple choice is copied and
// its field emptied before it is used, so an activation that arrives meanwhile does not apply it
// twice. A choice meant for the lines of a book that may not change is dropped.
void Tfedtmovimien::tomar_elecciones() {
  if (!CMovimiento->activo() || CMovimiento->vacio()) return;
  local->totales();
  niif->totales();
  kv::LineasComprobante* l = libro();
  const bool editable = l->grilla->modelo()->editable;
  if (!fdmter->nit_elegido.isEmpty()) {
    const QString nit = fdmter->nit_elegido;
    const bool mandante = fdmter->eleccion_mandante;
    fdmter->nit_elegido.clear();
    fdmter->eleccion_mandante = false;
    // The last focus inside this window decides: from the header the NIT goes to the header
    // record, from a grid to the current line of the page shown.
    if (!foco_grilla_) {
      if (!CMovimiento->editando()) CMovimiento->editar();
      CMovimiento->set_valor(mandante ? "ENCO_MANDANTE" : "TERC_NIT", nit);
      mandante ? mandante_cambiado() : tercero_cambiado();
      enlaces_->mostrar();
    } else if (editable) {
      l->preparar_linea();
      l->asignar("TERC_NIT", nit);
    }
  }
  if (!fdmcnt->cuenta_elegida.isEmpty()) {
    const QString cuenta = fdmcnt->cuenta_elegida;
    fdmcnt->cuenta_elegida.clear();
    fdmcnt->eleccion_niif = false;
    if (editable) {
      l->preparar_linea();
      l->asignar("CUEN_COD", cuenta);
    }
  }
  if (!fdmcnt->concepto_elegido.isEmpty()) {
    const QString concepto = fdmcnt->concepto_elegido;
    fdmcnt->concepto_elegido.clear();
    if (editable) {
      // A category goes to the line that is already there; a line is prepared only when the book
      // has none, unlike the account and the NIT, which always ask for preparation first.
      if (l->lineas->vacio()) l->preparar_linea();
      l->asignar("CONC_COD", concepto);
    }
  }
  if (!fdmcnt->proyecto_elegido.isEmpty()) {
    // Project and centre arrive as a pair and the project alone tells that there is one; both
    // fields are emptied together so that no centre is left over for a later choice.
    const QString proyecto = fdmcnt->proyecto_elegido, centro = fdmcnt->centro_elegido;
    fdmcnt->proyecto_elegido.clear();
    fdmcnt->centro_elegido.clear();
    if (editable) {
      l->preparar_linea();
      l->asignar("PROY_COD", proyecto);
      l->asignar("CENT_COD", centro);
    }
  }
  // Asset and article codes are taken only while the box is open; otherwise they stay in their
  // shared fields untouched.
  if (GArticulo->isVisible()) {
    // A reference, not a copy: the clear below empties the very field the code came from. An asset
    // choice goes before an article choice when both are present.
    QString& elegido = !fdmcnt->activo_elegido.isEmpty() ? fdmcnt->activo_elegido : fdm->codigo_articulo_lista;
    if (!elegido.isEmpty()) {
      EArticulo->setText(elegido);
      elegido.clear();
      if (GArticulo->title() == "Activo fijo") {
        QString descripcion;
        fdmcnt->desc_activo(EArticulo->text(), descripcion);
        EDescarticulo->setText(descripcion);
      }
      if (editable) {
        l->preparar_linea();
        l->asignar("ARTI_COD", EArticulo->text());
      }
    }
  }
  // The template comes last because it replaces lines, and its field is not emptied here:
  // aplicar_plantilla decides when the choice is done with.
  if (!fdmcnt->plantilla_elegida.isEmpty()) aplicar_plantilla();
}

// --- boxes
// -------------------------------------------------------------------------------------------------------------

void Tfedtmovimien::mostrar_caja_articulo(const QString& tipo) {
  if (tipo.isEmpty()) {
    GArticulo->hide();
    return;
  }
  // The title is more than a caption: SBArticuloClick and tomar_elecciones compare it with Activo
  // fijo to know which kind of code the box holds. A change of this text has to be made in all
  // three places.
  GArticulo->setTitle(tipo == "I" ? "Artículo del inventario " : "Activo fijo");
  const QString codigo = libro()->texto("ARTI_COD");
  EArticulo->setText(codigo);
  QString descripcion;
  if (!codigo.isEmpty()) {
    if (tipo == "I")
      descripcion = texto(kv::valor_unico(fdm->Ketrova, "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = ?", {codigo}));
    else
      fdmcnt->desc_activo(codigo, descripcion);
  }
  EDescarticulo->setText(descripcion);
  GArticulo->show();
  EArticulo->setFocus();
}

void Tfedtmovimien::SBArticuloClick() {
  // The asset list is a companion that leaves its choice in Tfdmcnt.activo_elegido; the article list a picker.
  if (GArticulo->title() == "Activo fijo")
    abrir_eleccion("Tfactivos", [this] { tomar_elecciones(); });
  else if (kv::ejecutar_selector("Tfarticulos", this))
    tomar_elecciones();
}

// --- storing
// -------------------------------------------------------------------------------------------------------------

bool Tfedtmovimien::cuadra(bool con_local, bool con_niif) {
  // With the setting that permits it, an unbalanced voucher passes everywhere, on F2 and on a
  // change of page.
  if (descuadre_permitido_) return true;
  bool ok = true;
  // A book without lines counts as balanced, and there is no tolerance: debits of 100.00 against
  // credits of 99.99 are refused. Both books are tested before returning, so the user may get both
  // messages.
  if (con_local && !CDetalle->vacio() && CDetalle->suma("CODE_DEBITO") != CDetalle->suma("CODE_CREDITO")) {
    kv::mostrar("No puede grabar un comprobante descuadrado");
    ok = false;
  }
  if (con_niif && !Cdetniif->vacio() && Cdetniif->suma("CODE_DEBITO") != Cdetniif->suma("CODE_CREDITO")) {
    kv::mostrar("No puede grabar un comprobante NIIF descuadrado");
    ok = false;
  }
  return ok;
}

// Hands header and both line sets to fdmcnt in one call. It returns true or throws, never false,
// so callers need no test: after a refusal the exception skips whatever follows, such as printing
// and closing.
bool Tfedtmovimien::guardar() {
  // The fields are written here too because the window's buttons and the page change reach this
  // method without going through the key handler.
  enlaces_->escribir();
  try {
    // The number returned becomes the window's own, and printing and reading again use it.
    consec_ = fdmcnt->grabe_comprobante(*CMovimiento, *CDetalle, *Cdetniif);
  } catch (const kv::Abortar&) {
    // The voucher stays on screen as it was typed.
    if (!CMovimiento->editando()) CMovimiento->editar();
    CMovimiento->set_valor("ENCO_USUARIO", fdm->usuario);
    throw;
  }
  return true;
}

void Tfedtmovimien::SBGrabarClick() {
  // The F2 key calls this method directly, so the disabled state of the button has to be tested
  // here as well.
  if (!SBGrabar->isEnabled()) return;
  if (impresion_) {
    imprimir_y_cerrar();
    return;
  }
  if (!puede_grabar_) return;
  // The line being typed in each book is posted before the sums are compared; otherwise its
  // amounts could be missing from the balance. A refused line stops the storing with the window
  // open.
  if (!local->grabar_pendiente() || !niif->grabar_pendiente()) return;
  if (!cuadra(true, true)) return;
  guardar();
  imprimir_y_cerrar();
}

void Tfedtmovimien::imprimir_y_cerrar() {
  // The print window gets the voucher through the same shared field FormCreate reads. If it cannot
  // be made, the field is emptied so that the number does not wait for another window.
  fdmcnt->id_comprobante = QString::number(consec_);
  if (QWidget* w = kv::crear_ventana("Tfimprcomproba", this))
    kv::ejecutar_modal(w);
  else
    fdmcnt->id_comprobante.clear();
  // Set before closing: FormCloseQuery then answers yes at once and does not ask about changes.
  cerrando_ = true;
  cerrar();
}

void Tfedtmovimien::pagina_cambiada(int indice) {
  // pagina_ is updated before the work below, so a change of page made inside that work compares
  // against the new page.
  const int anterior = pagina_;
  pagina_ = indice;
  // When TabSheet2Enter sends the user back to page 0 the tab signal arrives again, nested in this
  // call. It has set pagina_ to 0 first, so the nested call ends here and stores nothing.
  if (anterior == indice) return;
  if (indice == 1) TabSheet2Enter();
  if (anterior == 1) TabSheet2Exit();
  libro()->mostrar_linea(false);
  libro()->totales();
}

// A change of page stores the book left, for a user who may store, never in print mode nor for a locked book.
bool Tfedtmovimien::TabSheet2Enter() {
  // Runs on going to the NIIF page and stores what the local page holds. False means nothing was
  // stored, be it for lack of permission, a lock, a refused line, an empty book or a difference.
  if (!puede_grabar_ || impresion_ || !local_editable_) return false;
  if (!local->grabar_pendiente()) return false;
  if (CDetalle->vacio()) return false;
  if (!cuadra(true, false)) {
    // The NIIF page does not open over a local book out of balance: the user stays on the local lines.
    pagina_ = 0;
    PageControl1->setCurrentIndex(0);
    // Puts the user on the last local line, ready to correct it.
    CDetalle->ultimo();
    CDetalle->editar();
    return false;
  }
  // The day is the last two digits of the voucher's date, 15 for 20261215, and must be in fdmcnt
  // before guardar is called.
  fdmcnt->dia_contable = texto(CMovimiento->valor("ENCO_FECHA")).right(2).toInt();
  guardar();
  // Read again from the database, both books.
  abrir_comprobante();
  enlaces_->mostrar();
  return true;
}

bool Tfedtmovimien::TabSheet2Exit() {
  // The counterpart on leaving the NIIF page: here the NIIF book's lock and balance count, not the
  // local one's.
  if (!puede_grabar_ || impresion_ || !niif_editable_) return false;
  if (!niif->grabar_pendiente()) return false;
  if (Cdetniif->vacio()) return false;
  // Unlike TabSheet2Enter, this does not turn the page back: the local page stays open, nothing is
  // stored, and the last NIIF line is left in editing.
  if (!cuadra(false, true)) {
    Cdetniif->ultimo();
    Cdetniif->editar();
    return false;
  }
  guardar();
  // The voucher is not read again here, so the header is put back into editing by hand and the
  // rules of CMovimientoAfterEdit are applied once more.
  CMovimiento->editar();
  CMovimientoAfterEdit();
  return true;
}

// --- the other buttons
// -------------------------------------------------------------------------------------------------

void Tfedtmovimien::SBBorrarClick() {
  const kv::ResultadoBorrado r = fdmcnt->borre_comprobante(
      consec_, CMovimiento->valor("ENCO_TIPOREF").toInt(), texto(CMovimiento->valor("TICO_COD")),
      texto(CMovimiento->valor("PRCO_PREF")), texto(CMovimiento->valor("ENCO_NUMERO")));
  // Only this answer leaves the window as it was; any other goes on to close it.
  if (r == kv::ResultadoBorrado::NoBorrado) return;
  // The voucher on screen no longer has a record behind it, so pending edits are thrown away in
  // all three sets before closing.
  for (kv::ClientDataSet* ds : {CDetalle, Cdetniif, CMovimiento}) {
    ds->cancelar();
    ds->descartar_cambios();
  }
  cerrando_ = true;
  cerrar();
}

void Tfedtmovimien::SBCancelClick() {
  if (!FormCloseQuery()) return;
  cerrando_ = true;
  cerrar();
}

bool Tfedtmovimien::FormCloseQuery() {
  if (cerrando_) return true;
  // A value still in a header field has to reach the record first, or the comparison below would
  // miss it.
  enlaces_->escribir();
  bool cambios = false;
  for (kv::ClientDataSet* ds : {CDetalle, Cdetniif})
    cambios = cambios || ds->editando() || ds->cambios_pendientes() > 0;
  // The header is always in editing; it counts only when a field of it changed.
  if (!cambios && CMovimiento->activo() && !CMovimiento->vacio()) {
    for (int i = 0; i < CMovimiento->campos() && !cambios; ++i) {
      const QString c = CMovimiento->campo(i).nombre;
      // These two columns are filled by the window itself on opening, the user and the current
      // name of the third party. Counting them would ask about unsaved changes in a voucher nobody
      // touched.
      if (c == "ENCO_USUARIO" || c == "ENCO_NOMTERC") continue;
      // Compares the texts of the present and the original value, so a field changed and then put
      // back does not count as a change.
      cambios = kv::texto_valor(CMovimiento->valor(c)) !=
                kv::texto_valor(CMovimiento->original_fila(CMovimiento->fila_actual(), i));
    }
  }
  return !cambios || descarte_lineas(true);
}

// Throws away every edit and marks the window as closing. It returns false only when the question
// is asked and answered no, and then nothing has been touched.
bool Tfedtmovimien::descarte_lineas(bool preguntar) {
  if (preguntar && !kv::dialogos().pregunta(this, kv::nombre_programa(),
                                            "Desea salir del comprobante y perder los movimientos que no ha grabado?"))
    return false;
  for (kv::ClientDataSet* ds : {CDetalle, Cdetniif, CMovimiento}) {
    ds->cancelar();
    ds->descartar_cambios();
  }
  cerrando_ = true;
  return true;
}

void Tfedtmovimien::FormClose() {
  for (kv::ClientDataSet* ds : {CDetalle, Cdetniif, CMovimiento}) {
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
}

void Tfedtmovimien::AdvGlowButton3Click() { kv::abrir_con_documento(this, "Tfnotasdoc", 1, QString::number(consec_)); }

void Tfedtmovimien::SBPlantillaClick() {
  fdm->modo_mantenimiento = false;
  // The chosen template waits in fdmcnt->plantilla_elegida; the activation run by this callback
  // finds it and calls aplicar_plantilla.
  abrir_eleccion("Tfbuscplantilla", [this] { FormActivate(); });
}

// --- templates and the NIIF replication
// ----------------------------------------------------------------------------------

// The voucher entry: the template replaces the lines of both books (after asking when either has lines) and gives
// the header its concept (unless one was typed) and reference. The editor: the template replaces the local lines
// only (after asking when there are some); the header and the NIIF lines stay as they are. A line the checks
// refuse stops it there; the template stays chosen and the next activation asks again.
void Tfedtmovimien::aplicar_plantilla() {
  // The question below lets the window be activated again (the message box hands the keys back), and every
  // activation looks for a chosen template: the one being applied is not applied twice.
  if (aplicando_plantilla_) return;
  aplicando_plantilla_ = true;
  // Lowers the flag on each way out, the early returns and the exceptions included; a flag left
  // raised would make every later template be ignored.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{aplicando_plantilla_};
  const QString plantilla = fdmcnt->plantilla_elegida;
  const std::vector<kv::LineasComprobante*> libros =
      entrada_ ? std::vector<kv::LineasComprobante*>{local, niif} : std::vector<kv::LineasComprobante*>{local};
  auto editable = [this](kv::LineasComprobante* libro) { return libro->niif ? niif_editable_ : local_editable_; };
  // When no book concerned may change, the choice is forgotten, since otherwise each activation
  // would come back to it.
  if (std::none_of(libros.begin(), libros.end(), editable)) {
    fdmcnt->plantilla_elegida.clear();
    return;
  }
  // A line half typed is posted first. If it is refused the template stays chosen, and the next
  // activation tries again once the line has been corrected.
  for (kv::LineasComprobante* libro : libros)
    if (!libro->grabar_pendiente()) return;
  const bool con_lineas =
      std::any_of(libros.begin(), libros.end(), [](kv::LineasComprobante* l) { return !l->lineas->vacio(); });
  if (con_lineas && !kv::dialogos().pregunta(
                        this, kv::nombre_programa(),
                        "Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?")) {
    fdmcnt->plantilla_elegida.clear();
    return;
  }
  const auto cabecera =
      kv::filas(fdm->Ketrova, "SELECT PLAN_CONCEPTO, PLAN_REFER FROM PLANTILLA_ENCABEZADO WHERE PLAN_ID = ?",
                {plantilla.toInt()});
  if (cabecera.empty()) {
    fdmcnt->plantilla_elegida.clear();
    kv::mostrar("No se encontró la plantilla " + plantilla + ".");
    return;
  }
  enlaces_->escribir();
  // Read before the template's concept is put in the header. Read afterwards, the template's own
  // text would pass for a typed one and replace the concept of each of its lines.
  const QString concepto = texto(CMovimiento->valor("ENCO_CONCEPTO"));
  if (entrada_) {
    if (!CMovimiento->editando()) CMovimiento->editar();
    CMovimiento->set_valor("ENCO_CONCEPTO", concepto.isEmpty() ? cabecera.front()[0] : QVariant(concepto));
    CMovimiento->set_valor("ENCO_REFER", cabecera.front()[1]);
    enlaces_->mostrar();
  }
  // One pass empties the books and a second fills them, both skipping a book that may not change.
  // Rows are removed from the first on until none is left, and the book's counter returns to zero.
  for (kv::LineasComprobante* libro : libros) {
    if (!editable(libro)) continue;
    kv::ClientDataSet* ds = libro->lineas;
    while (!ds->vacio()) {
      ds->primero();
      ds->borrar();
    }
    libro->contador = 0;
  }
  for (kv::LineasComprobante* libro : libros) {
    if (!editable(libro)) continue;
    const auto filas =
        kv::filas(fdm->Ketrova,
                  QString("SELECT CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, PLDE_CONCEPTO, PLDE_REFER, PLDE_DEBITOS, "
                          "PLDE_CREDITOS, PLDE_BASE, PLDE_PORC, ARTI_COD FROM %1 WHERE PLAN_ID = ? ORDER BY PLDE_ITEM")
                      .arg(libro->niif ? "PLANTILLA_DETALLE_NIIF" : "PLANTILLA_DETALLE"),
                  {plantilla.toInt()});
    for (const QVariantList& f : filas) {
      libro->lineas->agregar();
      libro->asignar("CUEN_COD", f[0]);
      libro->asignar("TERC_NIT", f[1]);
      libro->asignar("PROY_COD", f[2]);
      libro->asignar("CENT_COD", f[3]);
      // A concept already in the header goes to all the lines; only with an empty one does each
      // line keep the concept stored in the template.
      libro->asignar("CODE_CONCEPTO", concepto.isEmpty() ? f[4] : QVariant(concepto));
      libro->asignar("CODE_REFER", f[5]);
      libro->asignar("CODE_DEBITO", f[6]);
      libro->asignar("CODE_CREDITO", f[7]);
      libro->asignar("CODE_BASE", f[8]);
      libro->asignar("CODE_PORC", f[9]);
      libro->asignar("ARTI_COD", f[10]);
      if (!libro->grabar_pendiente()) return;
    }
    libro->totales();
  }
  // The choice is given up only after the last line was accepted.
  fdmcnt->plantilla_elegida.clear();
}

void Tfedtmovimien::ReplicaraNIIF1Click() {
  // Covers a locked NIIF book and print mode alike, since print mode also turns this flag off.
  if (!niif_editable_) return;
  if (texto(CMovimiento->valor("ENCO_REPNIIF")) != "S") {
    kv::mostrar("El comprobante debe tener el check de replicar a NIIF antes de usar esta opción.");
    return;
  }
  if (!kv::dialogos().pregunta(this, kv::nombre_programa(),
                               "Esta seguro de descartar la información de NIIF y reemplazarla por la equivalencia?"))
    return;
  replicar_a_niif("No se replicó el comprobante a NIIF:");
}

// Empties the NIIF lines on screen and records a failure in the log instead of passing it on.
// Being noexcept, it requires that whatever is thrown inside derives from std::exception; any
// other type would end the program.
void Tfedtmovimien::vaciar_niif() noexcept {
  try {
    if (Cdetniif->editando()) Cdetniif->cancelar();
    while (!Cdetniif->vacio()) {
      Cdetniif->primero();
      Cdetniif->borrar();
    }
    niif->contador = 0;
    niif->totales();
  } catch (const std::exception& e) {
    kv::anotar_error(QString("No se pudieron quitar las líneas NIIF del comprobante en pantalla: ") + e.what());
  }
}

// Works in two phases: first every local line is checked against its NIIF account without touching
// the NIIF book, then the book is emptied and filled. The parameter is the first line of the
// message that lists the problems. False means the replication was not completed.
bool Tfedtmovimien::replicar_a_niif(const QString& encabezado_problemas) {
  // The local line being typed is posted first so that it takes part in the copy.
  if (!local->grabar_pendiente()) return false;
  if (Cdetniif->editando()) Cdetniif->cancelar();
  // Every equivalence and every NIIF line check first: a voucher is replicated whole or not at all.
  struct Copia {
    // The position of the line in CDetalle, not a copy of it. It stays valid because the local
    // lines are not changed between the check and the copy.
    int fila;
    QString cuenta;
  };
  std::vector<Copia> copias;
  QStringList problemas;
  // A line with a problem does not end the loop: the user gets the whole list in one message, at
  // most one problem per line.
  for (int i = 0; i < CDetalle->registros(); ++i) {
    const QString cuenta = texto(CDetalle->valor(i, "CUEN_COD"));
    const QString eq =
        texto(kv::valor_unico(fdm->Ketrova, "SELECT CUEN_EQNIIF FROM CUENTAS WHERE CUEN_COD = ?", {cuenta}));
    if (eq.isEmpty()) {
      problemas << cuenta + ": sin equivalencia NIIF";
      continue;
    }
    const QVariant error = kv::valor_unico(fdm->Ketrova, "SELECT NERROR FROM VALIDE_CUENTA_NIIF_C(?)", {eq});
    const bool activa =
        texto(kv::valor_unico(fdm->Ketrova, "SELECT CUEN_ACTIVA FROM CUENTAS_NIIF WHERE CUEN_COD = ?", {eq})) == "S";
    // The account must pass three tests: the procedure answers, its error number is 0, and the
    // chart marks the account as active. No answer at all counts as a refusal.
    if (error.isNull() || error.toInt() != 0 || !activa) {
      problemas << cuenta + ": la cuenta NIIF " + eq + " no existe, está inactiva o no recibe movimientos";
      continue;
    }
    auto d = fdmcnt->datos_cuenta(eq, true);
    const bool sin_nit = texto(CDetalle->valor(i, "TERC_NIT")).isEmpty();
    const bool sin_centro =
        texto(CDetalle->valor(i, "PROY_COD")).isEmpty() || texto(CDetalle->valor(i, "CENT_COD")).isEmpty();
    // The account's data decide what the line must bring: a third party or withholding account
    // needs a NIT, a withholding account also a base and a percentage other than zero, and a cost
    // centre account both project and centre. A line with a NIT but a base of 0 on a withholding
    // account is refused by the second test.
    if (d && ((d->tercero || d->retencion) && sin_nit))
      problemas << cuenta + ": la cuenta NIIF " + eq + " pide un NIT";
    else if (d && d->retencion &&
             (kv::decimal_de(CDetalle->valor(i, "CODE_BASE")).esCero() ||
              kv::decimal_de(CDetalle->valor(i, "CODE_PORC")).esCero()))
      problemas << cuenta + ": la cuenta NIIF " + eq + " pide base y porcentaje";
    else if (d && d->centro && sin_centro)
      problemas << cuenta + ": la cuenta NIIF " + eq + " pide un Proyecto-Centro";
    else
      copias.push_back({i, eq});
  }
  if (!problemas.isEmpty()) {
    kv::mostrar(encabezado_problemas + "\n" + problemas.join("\n"));
    return false;
  }
  // The old NIIF lines go only now, when no line was refused. A voucher without local lines gets
  // here too and ends with an empty NIIF book.
  vaciar_niif();
  for (const Copia& c : copias) {
    Cdetniif->agregar();
    niif->asignar("CUEN_COD", c.cuenta);
    // Everything but the account is taken over unchanged, amounts included; the account was
    // replaced by its equivalent just above.
    for (const char* campo : {"CODE_CONCEPTO", "TERC_NIT", "PROY_COD", "CENT_COD", "CODE_REFER", "CODE_BASE",
                              "CODE_PORC", "CODE_DEBITO", "CODE_CREDITO", "CODE_DESCONTABLE"})
      niif->asignar(campo, CDetalle->valor(c.fila, campo));
    // The line's own checks still have the last word: a refusal here stops the copy with the lines
    // already added left on screen, and the caller learns it from the false.
    if (!niif->grabar_pendiente()) return false;
  }
  niif->totales();
  return true;
}
