/*
 * Edits an article's posting accounts and rates in two datasets, CLocal and CNiif, whose edits are
 * built from one table of columns. FormCreate takes the article, group and VAT rate codes from fdm
 * and opens both rows, already in editing, before the links show them. From then on the edits
 * reach the datasets through enl_local_ and enl_niif_, so a handler calls escribir() before
 * reading the rows and mostrar() after changing them. Validated local accounts are checked as they
 * change, and cambiando_ keeps that check from running inside itself or during a suggestion.
 */
#include "articles/contabilart.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "articles/catalogos.h"
#include "articles/presentaciones.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"

using namespace kv::ui;

namespace {

const char* kSinAccesoContabilart = "Acceso no permitido. NO se grabarán los cambios.";
const QStringList kBotonesCuentas = {"SBModificar", "SBNueva", "SBBorrar"};

// Trimmed, so that an account made only of blanks counts as empty in the checks below.
QString texto_contabilart(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Flags left out of an initializer are false: a rate such as COAR_RTFTE gives neither validada nor
// cuenta. The columns with validada also have cuenta.
struct Columna {
  const char* nombre;
  const char* titulo;
  const char* titulo_niif;  // nullptr: the column is not in the NIIF row
  bool en_local;
  bool validada;  // a local account checked as it is typed
  bool cuenta;    // an account (a rate or base otherwise)
};

// Both books share the columns and their order; each tab shows those of its row.
const Columna kColumnas[] = {
    {.nombre = "COAR_CTAINV",
     .titulo = "Inventario/Compras:",
     .titulo_niif = "Inventario/Compras:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTAIVAC",
     .titulo = "I.V.A. en compras:",
     .titulo_niif = "I.V.A. en compras:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTAVNT",
     .titulo = "Ventas:",
     .titulo_niif = "Ventas:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTAIVAV",
     .titulo = "I.V.A. en ventas:",
     .titulo_niif = "I.V.A. en ventas:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTACOS",
     .titulo = "Costo ventas:",
     .titulo_niif = "Costo ventas:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTACONS",
     .titulo = "Estampilla/Consumo:",
     .titulo_niif = "Estampilla/Consumo:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTADEV",
     .titulo = "Devoluciones:",
     .titulo_niif = "Devoluciones:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTACOMP",
     .titulo = "Compras:",
     .titulo_niif = "Compras:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTARTFTE",
     .titulo = "Retefuente compras:",
     .titulo_niif = "Retefuente compras:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_CTARTFTEV",
     .titulo = "Retefuente ventas:",
     .titulo_niif = "Retefuente ventas:",
     .en_local = true,
     .validada = true,
     .cuenta = true},
    {.nombre = "COAR_RTCREE", .titulo = "Tarifa Ret. CREE:", .titulo_niif = "Tarifa Ret. CREE:", .en_local = true},
    {.nombre = "COAR_RTFTE", .titulo = "Tarifa Retefuente:", .titulo_niif = "Tarifa Retefuente:", .en_local = true},
    {.nombre = "COAR_RTBASE", .titulo = "Base mínima:", .titulo_niif = "Base mínima:", .en_local = true},
    {.nombre = "COAR_CTARTCREE", .titulo = "AutoRenta:", .titulo_niif = "AutoRenta:", .en_local = true, .cuenta = true},
    {.nombre = "COAR_CTARTICA",
     .titulo = "Rete. ICA compras:",
     .titulo_niif = "Rete. ICA compras:",
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_CTARTICAV",
     .titulo = "Rete. ICA ventas:",
     .titulo_niif = "Rete. ICA ventas:",
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_CTAIVADV",
     .titulo = "IVA Devoluciones:",
     .titulo_niif = "IVA Devoluciones:",
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_CTAIVADC",
     .titulo = "IVA Dev. Compras:",
     .titulo_niif = "IVA Dev. Compras:",
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_RTICA", .titulo = "Tarifa Ret. ICA:", .titulo_niif = "Tarifa Ret. ICA:", .en_local = true},
    {.nombre = "COAR_RTICAB", .titulo = "Base mínima:", .titulo_niif = nullptr, .en_local = true},
    {.nombre = "COAR_CTACONSV",
     .titulo = "Consumo ventas:",
     .titulo_niif = "Consumo ventas:",
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_CTACONSDV",
     .titulo = "Consumo dev. ventas:",
     .titulo_niif = "Consumo dev. venta:",
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_CTAFOMENTO",
     .titulo = "Fomento:",
     .titulo_niif = "Fomento ventas:",
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_CTACONSCOS",
     .titulo = "Consumo costo vta:",
     .titulo_niif = nullptr,
     .en_local = true,
     .cuenta = true},
    {.nombre = "COAR_CTACONSCOSN", .titulo = "Consumo costo vta:", .titulo_niif = "Consumo costo vta:", .cuenta = true},
};

// Takes a bare column name, so eventFilter strips the tab letter of an edit's name first. A name
// outside the table gives nullptr, and callers that pass names from outside must test for it.
const Columna* columna_de(const QString& nombre) {
  for (const Columna& c : kColumnas)
    if (nombre == c.nombre) return &c;
  return nullptr;
}

// The suggestion: article column, the group's column and the VAT rate's (nullptr: left as it is).
struct Sugerencia {
  const char* articulo;
  const char* grupo;
  const char* tarifa;
};
// Each article column named here must also be in kColumnas and exist in the local row, because
// SBSugerirClick uses the column found without a test and writes it to CLocal. By group all 16
// rows apply; by VAT rate only the first nine, and the other columns keep their values.
const Sugerencia kSugerencias[] = {
    {"COAR_CTAINV", "GRUP_CTAINVENT", "TAIV_CTAINV"},
    {"COAR_CTACOMP", "GRUP_CTACOMP", "TAIV_CTACOMP"},
    {"COAR_CTAIVAC", "GRUP_CTAIVACMP", "TAIV_CTAIVACMP"},
    {"COAR_CTAIVAV", "GRUP_CTAIVAVNT", "TAIV_CTAIVAVNT"},
    {"COAR_CTAVNT", "GRUP_CTAVENTAS", "TAIV_CTAVTA"},
    {"COAR_CTADEV", "GRUP_CTADEV", "TAIV_CTADEV"},
    {"COAR_CTAIVADV", "GRUP_CTAIVADV", "TAIV_CTAIVADV"},
    {"COAR_CTAIVADC", "GRUP_CTAIVADC", "TAIV_CTAIVADC"},
    {"COAR_CTACOS", "GRUP_CTACOSTOS", "TAIV_CTACOSTO"},
    {"COAR_CTARTFTE", "GRUP_CTARTFTEC", nullptr},
    {"COAR_CTARTFTEV", "GRUP_CTARTFTEV", nullptr},
    {"COAR_RTBASE", "GRUP_RTFTEB", nullptr},
    {"COAR_RTFTE", "GRUP_RTFTEP", nullptr},
    {"COAR_RTICA", "GRUP_RTICA", nullptr},
    {"COAR_RTICAB", "GRUP_RTICAB", nullptr},
    {"COAR_CTARTICAV", "GRUP_CTARTICAV", nullptr},
};

}  // namespace

// The accounts of one article in both books, one tab each ("Colgap Dec.2649" and "NIIF"): the posting procedures of the
// documents take each line's accounts from here. "F5:Sugerir" fills both rows from the article's group or its VAT rate;
// F2 stores both rows together, or neither, and sends the local row to the other companies.
Tfcontabilart::Tfcontabilart(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fcontabilart");
  setWindowTitle("Contabilización artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(539, 390, 0, 0);
  resize(640, 560);
  // The origin's name is the dataset's with its first letter changed to Q: CLocal reads from
  // QLocal, CNiif from QNiif. Both tables are keyed by ARTI_COD alone, so each dataset holds at
  // most the one row of its article.
  auto dataset = [this](const QString& nombre, const QString& tabla) {
    auto* ds = new kv::ClientDataSet(nombre, this);
    ds->set_origen("Q" + nombre.mid(1));
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql("SELECT * FROM " + tabla + " WHERE ARTI_COD = ?");
    ds->set_tabla_actualizacion(tabla, {"ARTI_COD"});
    return ds;
  };
  CLocal = dataset("CLocal", "CONTABIL_ARTICULO");
  CNiif = dataset("CNiif", "CONTABIL_ARTICULO_NIIF");
  construir(
      this,
      columna(
          {nuevo(PageControl1, "PageControl1").estirar(1), etiqueta(PanelEstado, "PanelEstado", {}, {.oculto = true}),
           panel(Panel1, "Panel1",
                 fila({boton(SpeedButton1, "SpeedButton1", "F2: Grabar"), boton(SBSugerir, "SBSugerir", "F5:Sugerir"),
                       estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  // The two tabs are built from the one table of columns: 25 rows each, in two columns of captions and edits.
  for (bool en_niif : {false, true}) {
    auto* hoja = new QWidget(PageControl1);
    hoja->setObjectName(en_niif ? "TabNiif" : "TabLocal");
    auto* capa = new QHBoxLayout(hoja);
    QFormLayout* formas[2] = {new QFormLayout, new QFormLayout};
    capa->addLayout(formas[0]);
    capa->addLayout(formas[1]);
    // Counts the rows shown, not those of the table, so skipped columns leave no gap. The first 13
    // go to the left form: the local tab shows 24 edits, 13 and 11, and the NIIF tab 23, 13 and
    // 10.
    int n = 0;
    for (const Columna& c : kColumnas) {
      // COAR_CTACONSCOSN is left out of the local tab; COAR_RTICAB and COAR_CTACONSCOS are left
      // out of the NIIF one.
      if (en_niif ? !c.titulo_niif : !c.en_local) continue;
      auto* e = new QLineEdit(hoja);
      // The first letter tells the tab and the rest is the column, as in NCOAR_CTAVNT. eventFilter
      // takes the name apart again, so the two must change together.
      e->setObjectName(QString(en_niif ? "N" : "L") + c.nombre);
      e->setMaxLength(c.cuenta ? 20 : 18);
      if (!c.cuenta) e->setAlignment(Qt::AlignRight);
      e->installEventFilter(this);
      formas[n++ < 13 ? 0 : 1]->addRow(en_niif ? c.titulo_niif : c.titulo, e);
      (en_niif ? niif : local).insert(c.nombre, e);
    }
    PageControl1->addTab(hoja, en_niif ? "NIIF" : "Colgap Dec.2649");
  }
  // The links come after the loop above because they need the edits it put in the two maps, which
  // are keyed by column name.
  enl_local_ = new kv::Enlaces(CLocal, this);
  enl_niif_ = new kv::Enlaces(CNiif, this);
  for (auto it = local.cbegin(); it != local.cend(); ++it) enl_local_->campo(it.value(), it.key());
  for (auto it = niif.cbegin(); it != niif.cend(); ++it) enl_niif_->campo(it.value(), it.key());
  // Only the local link reports changes: an account typed in the NIIF tab is not checked here, and
  // a leading "?" opens no list there.
  enl_local_->al_cambiar = [this](const QString& campo) { cuenta_cambiada(campo); };

  teclas->agregar(Qt::Key_F2, [this] { SpeedButton1Click(); });
  teclas->agregar(Qt::Key_F5, [this] { SBSugerirClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBSugerir, [this] { SBSugerirClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfcontabilart::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The codes are copied before the shared fields are cleared; abrir_fila needs articulo_, and the
  // suggestion later needs grupo_ or tarifa_.
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  grupo_ = fdm->grupo_articulo.trimmed();
  tarifa_ = fdm->tarifa_iva_articulo.trimmed();
  fdm->codigo_articulo_adic.clear();
  fdm->grupo_articulo.clear();
  setWindowTitle("Contabilización artículo " + articulo_);
  abrir_fila(CLocal);
  abrir_fila(CNiif);
  enl_local_->mostrar();
  enl_niif_->mostrar();
  local.value("COAR_CTAINV")->setFocus();
}

// Leaves the dataset in editing in both cases, on the stored row or on a new one. The new row gets
// its key here because no edit of the window shows ARTI_COD.
void Tfcontabilart::abrir_fila(kv::ClientDataSet* ds) {
  ds->set_parametros({articulo_});
  ds->abrir();
  if (!ds->vacio()) {
    ds->editar();
    return;
  }
  ds->agregar();
  ds->set_valor("ARTI_COD", articulo_);
  // Only these two start at zero in a new row; this code gives no starting value to the other
  // rates or to the accounts.
  ds->set_valor("COAR_RTFTE", QVariant::fromValue(kv::Decimal(0)));
  ds->set_valor("COAR_RTBASE", QVariant::fromValue(kv::Decimal(0)));
}

// Runs for a change in the local tab. Columns without validada, such as COAR_CTARTICA or the
// rates, pass unchecked, and an emptied account is accepted.
void Tfcontabilart::cuenta_cambiada(const QString& campo) {
  const Columna* c = columna_de(campo);
  if (cambiando_ || !c || !c->validada) return;
  const QString valor = texto_contabilart(CLocal->valor(campo));
  if (valor.isEmpty()) return;
  cambiando_ = true;
  // The destructor lowers the flag on each way out, an exception included; if it stayed raised, no
  // later account would be checked.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{cambiando_};
  // A leading "?" asks for the list instead of giving an account: "?14" opens it with "14" as the
  // initial text.
  if (valor.startsWith('?')) {
    elegir_cuenta(campo, false, valor.mid(1));
  } else if (!fdmcnt->valide_cuenta(valor)) {
    // A refused account is emptied, not put back to its former value, and mostrar() below brings
    // that to the edit.
    CLocal->set_valor(campo, QVariant());
  }
  enl_local_->mostrar();
}

// Talks to the selector through fields of fdmcnt: the initial text goes in, the chosen account
// comes out. They are shared, so they are cleared around each use.
void Tfcontabilart::elegir_cuenta(const QString& campo, bool en_niif, const QString& inicial) {
  fdmcnt->cuenta_inicial = inicial;
  const bool ok = kv::ejecutar_selector(en_niif ? "Tfcuentasniif" : "Tfcuentas", this, kBotonesCuentas);
  fdmcnt->cuenta_inicial.clear();
  // Taken and cleared before looking at ok, so that a cancelled selection leaves nothing behind
  // for the next one.
  const QString cuenta = fdmcnt->cuenta_elegida;
  fdmcnt->cuenta_elegida.clear();
  fdmcnt->eleccion_niif = false;
  if (!ok) return;  // cancelled: what was typed stays
  kv::ClientDataSet* ds = en_niif ? CNiif : CLocal;
  if (!ds->editando()) ds->editar();
  // An accepted selection without an account empties the column, unlike a cancelled one.
  ds->set_valor(campo, cuenta.isEmpty() ? QVariant() : QVariant(cuenta));
  (en_niif ? enl_niif_ : enl_local_)->mostrar();
}

// A double click on an account edit of either tab opens the list of its book, also for accounts
// that are not validated as typed. LCOAR_CTAVNT gives column COAR_CTAVNT in the local row. Rates
// and other objects go on to the base class.
bool Tfcontabilart::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonDblClick) {
    const QString nombre = objeto->objectName();
    const Columna* c = columna_de(nombre.mid(1));
    if (c && c->cuenta) {
      const bool en_niif = nombre.startsWith('N');
      kv::proteger([&] {
        (en_niif ? enl_niif_ : enl_local_)->escribir();
        // The account is read from the dataset, so the text still in the edits has to be written
        // to it first; it then serves as the initial text of the list.
        elegir_cuenta(c->nombre, en_niif, texto_contabilart((en_niif ? CNiif : CLocal)->valor(c->nombre)));
      });
      // The event stops here, so the edit does not also select the word under the mouse.
      return true;
    }
  }
  return kv::Ventana::eventFilter(objeto, evento);
}

void Tfcontabilart::SBSugerirClick() {
  if (!kv::dialogos().pregunta(this, "Confirmación",
                               "Se reemplazaran las cuentas actuales por las del grupo o Tarifa de iva. Continuar?"))
    return;
  // Only the exact value "GRUPOS" chooses the article's group; anything else, an empty setting
  // included, chooses the VAT rate.
  const bool por_grupo = fdm->configuracion("INVENTARIO", "ARTICULOS",
                                            "OPCION PARA CAMBIAR AUTOMATICAMENTE LAS CTAS CONTABLES DEL ARTICULO")
                             .trimmed() == "GRUPOS";
  // The two lists run in parallel: position i of the row read is the value for destino[i]. By VAT
  // rate, position 0 is TAIV_CTAINV and goes to COAR_CTAINV.
  QStringList origen, destino;
  for (const Sugerencia& s : kSugerencias) {
    const char* o = por_grupo ? s.grupo : s.tarifa;
    if (!o) continue;
    origen << o;
    destino << s.articulo;
  }
  const auto filas =
      por_grupo
          ? kv::filas(fdm->Ketrova, "SELECT " + origen.join(", ") + " FROM GRUPO WHERE GRUP_COD = ?", {grupo_})
          : kv::filas(fdm->Ketrova, "SELECT " + origen.join(", ") + " FROM TARIFA_IVA WHERE TAIV_COD = ?", {tarifa_});
  if (filas.empty()) return;  // no such group or rate: nothing changes
  // What was typed is written to the rows before the suggestion, so that mostrar() at the end does
  // not replace edits of columns the suggestion leaves alone.
  enl_local_->escribir();
  enl_niif_->escribir();
  for (kv::ClientDataSet* ds : {CLocal, CNiif})
    if (!ds->editando()) ds->editar();
  // With the flag raised cuenta_cambiada returns at once, so the loop's own check is the one that
  // decides.
  cambiando_ = true;
  for (int i = 0; i < destino.size(); ++i) {
    // A NULL in the group or rate is copied too and empties the account the article had.
    QVariant v = filas.front().at(i);
    const Columna* c = columna_de(destino[i]);
    // The validated local accounts are checked as if typed; the NIIF row takes the same codes.
    if (c->validada && !texto_contabilart(v).isEmpty() && !fdmcnt->valide_cuenta(texto_contabilart(v))) v = QVariant();
    // An account refused above has become NULL by now, so it empties the column in both rows.
    CLocal->set_valor(destino[i], v);
    // COAR_RTICAB has no NIIF caption, so a suggestion by group stores it in the local row only.
    if (c->titulo_niif) CNiif->set_valor(destino[i], v);
  }
  cambiando_ = false;
  enl_local_->mostrar();
  enl_niif_->mostrar();
}

void Tfcontabilart::SpeedButton1Click() {
  // Tested before anything is written or stored; without access the window stays open with what
  // was typed.
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar(kSinAccesoContabilart);
    return;
  }
  // Both links are written before either is asked for pending text, so a bad rate in one tab stops
  // the storing of both rows.
  enl_local_->escribir();
  enl_niif_->escribir();
  if (enl_local_->pendiente() || enl_niif_->pendiente()) return;  // a rate that is no number was told
  // Both rows together or neither: a refused NIIF row leaves the local one unstored and the window open.
  if (!fdmArt->grabe_cuentas(articulo_, CLocal, CNiif, kv::satelites::aviso_en(PanelEstado))) {
    // After a refusal any row that left editing is put back into it, so the user can correct it
    // and press F2 again.
    for (kv::ClientDataSet* ds : {CLocal, CNiif})
      if (!ds->editando()) ds->editar();
    return;
  }
  cerrar();
}

// Closing with Esc drops changes not stored, without asking: a row still in editing is cancelled
// before its dataset is closed.
void Tfcontabilart::FormClose() {
  for (kv::ClientDataSet* ds : {CLocal, CNiif}) {
    if (ds->editando()) ds->cancelar();
    ds->cerrar();
  }
}
