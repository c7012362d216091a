#include "accounting/movimien.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "accounting/lineas_comprobante.h"
#include "accounting/menu_lineas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/numeracion.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "ui/enlace.h"
#include "ui/grilla_edicion.h"

namespace {

const QString kModuloMovimien = "CONTABILIDAD";
const QString kSinAccesoMovimien = "Acceso no permitido. comuníquese con el administrador del sistema.";
const QStringList kBotonesCuentasMovimien = {"SBModificar", "SBNueva", "SBBorrar"};

QString texto_movimien(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// A header that matches no voucher: the lines of a new voucher start empty even if another process left lines
// under key 0.
constexpr int kNinguno = -1;

}  // namespace

// The voucher editor's window with the header of a voucher still to be numbered: the type and prefix lists, the
// number with its check, the user's period with its arrows and the day. The lines, their rules, the hand-backs, the
// template and the store of both books in one transaction are the editor's (Tfedtmovimien); a change of page stores
// the book left. A voucher left unfinished (key 0) is offered for deletion or recovery when the window opens. With
// the balances shown while typing, every activation reads the type and prefix lists again, so that a type or prefix
// created meanwhile can be chosen.
Tfmovimien::Tfmovimien(QWidget* parent) : Tfedtmovimien(parent, true) {
  connect(CBTipo, &QComboBox::activated, this, [this] { kv::proteger([this] { tipo_cambiado(false); }); });
  connect(CBPrefijo, &QComboBox::activated, this, [this] { kv::proteger([this] { prefijo_cambiado(false); }); });
  connect(EDia, &QLineEdit::editingFinished, this, [this] { kv::proteger([this] { dia_dejado(); }); });
  kv::al_pulsar(SBMesmenos, [this] { mes_menos(); });
  kv::al_pulsar(SBMesmas, [this] { mes_mas(); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  // The editor's header handlers, and the number's check.
  auto del_editor = enlaces_->al_cambiar;
  enlaces_->al_cambiar = [this, del_editor](const QString& campo) {
    if (campo == "ENCO_NUMERO")
      numero_cambiado();
    else
      del_editor(campo);
  };

  // The keys where the entry differs from the editor.
  for (int k : {Qt::Key_F8, Qt::Key_F9, Qt::Key_F11, Qt::Key_F12}) teclas->quitar(k);
  teclas->agregar(Qt::Key_F8, [this] {
    fdmcnt->cuenta_consulta = local->texto("CUEN_COD");
    if (!abrir_hija("Tfauxiliar")) fdmcnt->cuenta_consulta.clear();
  });
  teclas->agregar(Qt::Key_F9, [this] {
    const bool en_niif = pagina_niif();
    if (kv::ejecutar_selector(en_niif ? "Tfcuentasniif" : "Tfcuentas", this, kBotonesCuentasMovimien))
      tomar_elecciones();
  });
  teclas->agregar(Qt::Key_F11, [this] { SBPlantillaClick(); });
  teclas->agregar(Qt::Key_Left, Qt::AltModifier, [this] { mes_menos(); });
  teclas->agregar(Qt::Key_Right, Qt::AltModifier, [this] { mes_mas(); });
}

// --- creation ------------------------------------------------------------------------------------------------------

bool Tfmovimien::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  if (!fdm->valide_acceso(kModuloMovimien, 30)) {
    kv::mostrar(kSinAccesoMovimien);
    return false;
  }
  if (!leer_configuracion()) return false;
  puede_grabar_ = true;
  cargar_listas();
  for (kv::LineasComprobante* l : {local, niif}) l->ofrecer_listas(categorias_);
  fdmcnt->cargue_periodo();
  mostrar_periodo();
  leer_tipos();
  pagina_ = pagina_inicial_;
  PageControl1->setCurrentIndex(pagina_inicial_);

  // A voucher left unfinished: the user deletes it or goes on with it.
  consec_ = 0;
  abrir_comprobante();
  if (CMovimiento->vacio()) {
    nuevo_comprobante();
  } else if (kv::dialogos().elegir(this, kv::nombre_programa(),
                                   "Se encontró un comprobante previo que no está correctamente registrado. Desea "
                                   "Eliminarlo o Recuperarlo?",
                                   {"Eliminar", "Recuperar"}) == 0) {
    borrar_inconclusos();
    nuevo_comprobante();
  } else {
    recuperar_comprobante();
  }
  ajustar_columnas();
  return true;
}

void Tfmovimien::borrar_inconclusos() {
  for (kv::ClientDataSet* ds : {CDetalle, Cdetniif, CMovimiento}) {
    ds->cancelar();
    ds->descartar_cambios();
  }
  fdmcnt->borre_comprobante_inconcluso();
}

void Tfmovimien::recuperar_comprobante() {
  const int i = CBTipo->findData(texto_movimien(CMovimiento->valor("TICO_COD")));
  CBTipo->setCurrentIndex(i);
  tipo_cambiado(true);
  const QString fecha = texto_movimien(CMovimiento->valor("ENCO_FECHA"));
  EDia->setText(fecha.right(2));
  local->numerar(0);
  niif->numerar(0);
  enlaces_->mostrar();
  for (kv::LineasComprobante* l : {local, niif}) {
    l->mostrar_linea(false);
    l->totales();
  }
}

// Every new voucher: key 0, typed by hand, not reviewed, the day proposed and the type of the last one stored.
void Tfmovimien::nuevo_comprobante() {
  consec_ = kNinguno;
  abrir_comprobante();
  consec_ = 0;
  CMovimiento->agregar();
  CMovimiento->set_valor("ENCO_CONSEC", 0);
  CMovimiento->set_valor("ENCO_TIPOREF", 0);
  CMovimiento->set_valor("ENCO_IDREF", 0);
  CMovimiento->set_valor("ENCO_USUARIO", fdm->usuario);
  CMovimiento->set_valor("ENCO_OK", "N");
  CMovimiento->set_valor("ENCO_DESCONTABLE", "S");
  const QString apertura = fdm->configuracion(kModuloMovimien, "GENERAL", "ANO BALANCE DE APERTURA NIIF").trimmed();
  CMovimiento->set_valor("ENCO_REPNIIF", apertura <= fdmcnt->ano_contable ? "S" : "N");
  EDia->setText(QString("%1").arg(fdmcnt->dia_contable, 2, 10, QChar('0')));
  CMovimiento->set_valor("ENCO_FECHA", fdmcnt->compone_fecha(fdmcnt->dia_contable));
  for (kv::LineasComprobante* l : {local, niif}) {
    l->contador = 0;
    l->revalidar = false;
    l->nit_defecto.clear();
    l->limpiar_diferencias();
    l->mostrar_linea(false);
    l->totales();
  }
  const int i = tipo_ultimo_.isEmpty() ? 0 : CBTipo->findData(tipo_ultimo_);
  CBTipo->setCurrentIndex(std::max(i, 0));
  tipo_cambiado(false);
  enlaces_->mostrar();
}

void Tfmovimien::mostrar_periodo() {
  EAno->setText(fdmcnt->ano_contable);
  EMes->setText(fdmcnt->meses[std::clamp(fdmcnt->mes_contable + 1, 1, 14)]);
}

void Tfmovimien::mes_menos() {
  fdmcnt->mes_menos();
  mostrar_periodo();
}

void Tfmovimien::mes_mas() {
  fdmcnt->mes_mas();
  mostrar_periodo();
}

// --- type, prefix and number ---------------------------------------------------------------------------------

QString Tfmovimien::tipo() const { return CBTipo->currentData().toString(); }

// The voucher types; the one shown stays shown (none when it is gone).
void Tfmovimien::leer_tipos() {
  const QString actual = tipo();
  CBTipo->clear();
  for (const QVariantList& f :
       kv::filas(fdm->Ketrova, "SELECT TICO_COD, TICO_NOM FROM TIPO_COMPROBANTE ORDER BY TICO_COD"))
    CBTipo->addItem(texto_movimien(f[1]), texto_movimien(f[0]));
  CBTipo->setCurrentIndex(actual.isEmpty() ? -1 : CBTipo->findData(actual));
}

// The active prefixes of the type shown, `actual` shown when it is among them, else the first; false when the type
// has none.
bool Tfmovimien::leer_prefijos(const QString& actual) {
  CBPrefijo->clear();
  for (const QVariantList& f :
       kv::filas(fdm->Ketrova,
                 "SELECT PRCO_PREF FROM PREFIJOS_CONTA WHERE TICO_COD = ? AND PRCO_ACTIVO = 'S' ORDER BY PRCO_PREF",
                 {tipo()}))
    CBPrefijo->addItem(texto_movimien(f[0]));
  CBPrefijo->setEnabled(CBPrefijo->count() > 1);
  CBPrefijo->setCurrentIndex(std::max(CBPrefijo->findText(actual), 0));
  return CBPrefijo->count() > 0;
}

// With the balances shown the lists are read again: a type or prefix created meanwhile (another window, another
// desk) can be chosen; the voucher keeps its own.
void Tfmovimien::FormActivate() {
  if (local->mostrar_saldos && CBTipo->count() > 0) {
    kv::proteger([this] {
      const QString prefijo = CBPrefijo->currentText();
      leer_tipos();
      leer_prefijos(prefijo);
    });
  }
  Tfedtmovimien::FormActivate();
}

// The number the prefix proposes now (another desk or the number check may have moved it).
QString Tfmovimien::siguiente_numero(bool* automatico) const {
  const auto f =
      kv::filas(fdm->Ketrova, "SELECT PREF_NUMERO, PRCO_AUTO FROM PREFIJOS_CONTA WHERE TICO_COD = ? AND PRCO_PREF = ?",
                {tipo(), CBPrefijo->currentText()});
  if (automatico) *automatico = !f.empty() && texto_movimien(f.front()[1]) == "S";
  return f.empty() ? QString() : texto_movimien(f.front()[0]);
}

// With `conservar` (a recovered voucher) the header keeps its prefix and number.
void Tfmovimien::tipo_cambiado(bool conservar) {
  const QString prefijo = texto_movimien(CMovimiento->valor("PRCO_PREF"));
  if (!conservar) {
    CMovimiento->set_valor("TICO_COD", tipo().isEmpty() ? QVariant() : QVariant(tipo()));
    CMovimiento->set_valor("ENCO_NUMERO", QVariant());
  }
  if (!leer_prefijos(conservar ? prefijo : QString())) {
    CMovimiento->set_valor("PRCO_PREF", QVariant());
    enlaces_->mostrar();
    kv::mostrar("Debe registrar antes los prefijos.");
    return;
  }
  prefijo_cambiado(conservar);
}

void Tfmovimien::prefijo_cambiado(bool conservar) {
  bool automatico = false;
  const QString siguiente = siguiente_numero(&automatico);
  DBEdit2->setReadOnly(automatico);
  DBEdit2->setFocusPolicy(automatico ? Qt::NoFocus : Qt::StrongFocus);
  if (conservar) return;
  CMovimiento->set_valor("PRCO_PREF", CBPrefijo->currentText());
  CMovimiento->set_valor("ENCO_NUMERO", siguiente);
  numero_cambiado();
}

// The number check: a short number is padded; a number used asks whether to look at that voucher (the editor
// opens on it) or moves to the first free one when it is the one proposed.
void Tfmovimien::numero_cambiado() {
  if (en_numero_) return;
  en_numero_ = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{en_numero_};
  QString numero = texto_movimien(CMovimiento->valor("ENCO_NUMERO"));
  if (numero.size() <= 5) numero = kv::complete_numero(numero);
  const QString siguiente = siguiente_numero();
  if (!fdmcnt->valide_NumComConta(tipo(), CBPrefijo->currentText(), siguiente, numero)) {
    CMovimiento->set_valor("ENCO_NUMERO", kv::complete_numero(QString()));
    enlaces_->mostrar();
    return;
  }
  CMovimiento->set_valor("ENCO_NUMERO", numero);
  if (!fdmcnt->id_comprobante.isEmpty()) {
    if (QWidget* w = kv::crear_ventana("Tfedtmovimien", this)) kv::mostrar_hija(w);
    fdmcnt->id_comprobante.clear();
    // Back to the prefix's number, checked like any other.
    QString propuesto = siguiente_numero();
    fdmcnt->valide_NumComConta(tipo(), CBPrefijo->currentText(), propuesto, propuesto);
    fdmcnt->id_comprobante.clear();
    CMovimiento->set_valor("ENCO_NUMERO", propuesto);
  }
  enlaces_->mostrar();
}

// --- day ---------------------------------------------------------------------------------------------------------

// The day within the period; a day past its end becomes its last day. False (told) when it is no day.
bool Tfmovimien::dia_dejado() {
  bool ok = false;
  const int dia = EDia->text().trimmed().toInt(&ok);
  if (!ok || dia < 1) {
    kv::mostrar("El día '" + EDia->text().trimmed() + "' no es válido: escriba un número de 1 a 31.");
    EDia->setFocus();
    return false;
  }
  const QString fecha = fdmcnt->compone_fecha(dia);
  EDia->setText(fecha.right(2));
  CMovimiento->set_valor("ENCO_FECHA", fecha);
  return true;
}

// --- storing -------------------------------------------------------------------------------------------------------

// The header as of now: the period shown and the day, the type remembered for the next voucher.
bool Tfmovimien::guardar() {
  enlaces_->escribir();
  if (!dia_dejado()) throw kv::Abortar();
  if (texto_movimien(CMovimiento->valor("PRCO_PREF")).isEmpty()) {
    kv::mostrar("Debe registrar antes los prefijos.");
    throw kv::Abortar();
  }
  tipo_ultimo_ = tipo();
  fdmcnt->dia_contable = EDia->text().toInt();
  local->nit_defecto = texto_movimien(CMovimiento->valor("TERC_NIT"));
  return Tfedtmovimien::guardar();
}

void Tfmovimien::SBGrabarClick() {
  if (!local->grabar_pendiente() || !niif->grabar_pendiente()) return;
  enlaces_->escribir();
  // Marked for both books and typed in the local one only: its NIIF lines are the local ones, each account by its
  // NIIF equivalent, as "Replicar a NIIF" builds them; a line that cannot be copied stops the store. Built for a
  // store that then does not happen (unbalanced, a day or a number refused), they go again: the voucher stays as
  // typed.
  const bool replica =
      texto_movimien(CMovimiento->valor("ENCO_REPNIIF")) == "S" && CDetalle->registros() > 0 && Cdetniif->vacio();
  if (replica &&
      !replicar_a_niif("No se grabó el comprobante: está marcado para generar el comprobante NIIF y sus líneas no se "
                       "pueden copiar a NIIF (desmarque \"Generar comprobante NIIF\" o escriba las líneas NIIF):"))
    return;
  struct Replica {
    Tfmovimien* entrada;
    bool pendiente;
    ~Replica() {
      if (pendiente) entrada->vaciar_niif();
    }
  } replica_pendiente{this, replica};
  if (!cuadra(true, true)) return;
  guardar();
  replica_pendiente.pendiente = false;
  fdmcnt->id_comprobante = QString::number(consec_);
  if (QWidget* w = kv::crear_ventana("Tfimprcomproba", this))
    kv::ejecutar_modal(w);
  else
    fdmcnt->id_comprobante.clear();
  nuevo_comprobante();
  DBEdit4->setFocus();
}

bool Tfmovimien::FormCloseQuery() {
  if (cerrando_) return true;
  enlaces_->escribir();
  return descarte_lineas(CDetalle->registros() > 0 || Cdetniif->registros() > 0);
}

void Tfmovimien::SBBuscarClick() {
  fdmcnt->tipo_comprobante = tipo();
  if (!abrir_hija("Tfbuscomproba")) fdmcnt->tipo_comprobante.clear();
}
