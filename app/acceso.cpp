#include "app/acceso.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "data/dm.h"
#include "data/dmcja.h"
#include "data/errores.h"
#include "data/replica.h"
#include "data/secretos_conf.h"
#include "platform/archivos_cfg.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"

using namespace kv::ui;

// The log-in window: the user and password typed here are the database credentials themselves. Leaving the password
// field opens the general database, leaving the company field opens the company's database and loads its configuration;
// "F2: Entrar" stores the cash register, collector, prefixes and work date.
Tfacceso::Tfacceso(QWidget* parent) : kv::Dialogo(parent) {
  setObjectName("facceso");
  setWindowTitle("Ketrova - Recibo Mostrador");

  const Opciones nombre{.solo_lectura = true};
  construir(
      this,
      fila({columna({etiqueta("Ketrova", {.puntos = 12, .negrita = true}), etiqueta("Recibo Mostrador Versión 2026"),
                     etiqueta("Revisión: 2026/11/18"), estirar()}),
            columna(
                {formulario({
                     {"Servidor : ", lista(Servidor, "Servidor")},
                     {"Usuario:", fila({campo(TUsuario, "TUsuario"), campo(TNomUsr, "TNomUsr", nombre).estirar(2)})},
                     {"Clave : ", campo(TClave, "TClave", {.clave = true})},
                     {"Compañía:", fila({campo(TCia, "TCia"), campo(TNomcia, "TNomcia", nombre).estirar(2)})},
                     {"Caja:", lista(DBLookupComboboxEh1, "DBLookupComboboxEh1")},
                     {"Cobrador:", lista(LCobr, "LCobr")},
                     {"Prefijo Recibo:", lista(LPref, "LPref", {.solo_lectura = true})},
                     {"Prefijo Factura:", lista(LPrfac, "LPrfac")},
                     {"Fecha:", fecha(Fecha, "Fecha")},
                 }),
                 etiqueta(Aviso, "Aviso", {}, {.oculto = true}),
                 fila({estirar(), boton(BitBtn1, "BitBtn1", "F2: Entrar"), boton(BitBtn2, "BitBtn2", "Esc: Salir")})})
                .estirar(1)}));
  // The names beside the codes show whole: a long company name must not lose its start.
  TNomcia->setMinimumWidth(260);
  TNomUsr->setMinimumWidth(180);
  BitBtn1->setEnabled(false);

  CCajas = new kv::ClientDataSet("CCajas", this);
  CCajas->set_sql("SELECT * FROM CAJAS ORDER BY CAJA_ID");
  CCobrador = new kv::ClientDataSet("CCobrador", this);
  CCobrador->set_sql("SELECT * FROM COBRADORES ORDER BY COBR_COD");
  CPrefijo = new kv::ClientDataSet("CPrefijo", this);
  CPrefijo->set_sql("SELECT * FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_ACTIVO = 'S' ORDER BY PREF_PRE");
  CPreffac = new kv::ClientDataSet("CPreffac", this);
  CPreffac->set_sql("SELECT * FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_ACTIVO = 'S' ORDER BY PREF_PRE");
  for (auto* ds : {CCajas, CCobrador, CPrefijo, CPreffac}) ds->set_conexion(&fdm->Ketrova);
  fdm->ConfigurarProviders(this);

  // Without Shift, Ctrl or Alt: F2 enters, Esc leaves; Enter moves on as Tab in every field.
  teclas->agregar(Qt::Key_F2, [this] {
    if (BitBtn1->isEnabled()) BitBtn1Click();
  });
  teclas->agregar(Qt::Key_Escape, [this] { BitBtn2Click(); });
  TClave->installEventFilter(this);
  TCia->installEventFilter(this);
  kv::al_pulsar(BitBtn1, [this] { BitBtn1Click(); });
  kv::al_pulsar(BitBtn2, [this] { BitBtn2Click(); });

  FormCreate();
}

Tfacceso::~Tfacceso() {
  for (auto* ds : {CCajas, CCobrador, CPrefijo, CPreffac}) ds->cerrar();
}

void Tfacceso::FormCreate() {
  QString dir = fdm->diraplicacion();
  const QString ruta = kv::ruta_instalacion(dir, "SERVIDORES.cfg");
  QString motivo;
  Servidor->addItems(kv::leer_servidores(ruta, &motivo));
  if (!motivo.isEmpty()) motivo_servidores_ = ruta + ": " + motivo;
  if (Servidor->count() > 0) Servidor->setCurrentIndex(0);
  Fecha->setDate(fdm->hoy());
  // The server comes preselected: the cashier starts with the user code.
  TUsuario->setFocus();
}

void Tfacceso::mostrar_mensaje(const QString& texto) { kv::mostrar(texto); }

bool Tfacceso::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut && !en_salida_) {
    // Only moving to another control of this window counts as leaving the field; a message box or another
    // window taking the focus does not.
    auto r = static_cast<QFocusEvent*>(e)->reason();
    if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
        r == Qt::OtherFocusReason || r == Qt::ShortcutFocusReason) {
      en_salida_ = true;
      if (o == TClave) fdm->protegido([this] { TClaveExit(); });
      if (o == TCia) fdm->protegido([this] { TCiaExit(); });
      en_salida_ = false;
    }
  }
  return kv::Dialogo::eventFilter(o, e);
}

void Tfacceso::reiniciar_compania() {
  BitBtn1->setEnabled(false);
  for (auto* ds : {CCajas, CCobrador, CPrefijo, CPreffac}) ds->cerrar();
  for (auto* c : {DBLookupComboboxEh1, LCobr, LPref, LPrfac}) c->clear();
  TNomcia->clear();
  fdm->Ketrova.desconectar();
}

void Tfacceso::TClaveExit() {
  auto& p = fdm->principal();
  if (TUsuario->text().isEmpty()) {
    mostrar_mensaje("Debe indicar antes el código del usuario.");
    TUsuario->setFocus();
    return;
  }
  if (TClave->text().isEmpty()) {
    mostrar_mensaje("La clave no puede ser vacía.");
    TClave->setFocus();
    return;
  }
  // A new attempt starts clean: nothing of an earlier user (identity, administrator flag, company
  // connection) survives a failed or repeated log-in.
  p.usuario_acceso.clear();
  p.clave_usuario.clear();
  p.es_administrador = false;
  TNomUsr->clear();
  reiniciar_compania();

  // A server list that is there and could not be read would send the log-in to a database beside the program;
  // the file and the reason are what the user needs to hear.
  if (Servidor->count() == 0 && !motivo_servidores_.isEmpty())
    throw std::runtime_error(("No se pudo leer el archivo de servidores " + motivo_servidores_ + ".").toStdString());

  QString usuario = TUsuario->text();
  QString clave = TClave->text();
  fdm->conectar_general(Servidor->currentText(), usuario, clave);
  p.usuario_acceso = fdm->ConGeneral.usuario();
  p.clave_usuario = clave;

  auto f = kv::filas(fdm->ConGeneral, "SELECT USUA_NOMBRE, USUA_ADMIN FROM USUARIO WHERE USUA_COD = ?",
                     {p.usuario_acceso.toUpper()});
  if (f.empty() && !kv::servidor_remoto(Servidor->currentText())) {
    // Opened embedded, no engine checks who connects: only the users of the general database come in. On a
    // server the engine itself has checked the user and the password.
    fdm->ConGeneral.desconectar();
    p.usuario_acceso.clear();
    p.clave_usuario.clear();
    mostrar_mensaje("El nombre de Usuario o la clave son incorrectas.");
    TUsuario->setFocus();
    return;
  }
  if (!f.empty()) {
    TNomUsr->setText(f[0][0].toString());
    p.es_administrador = f[0][1].toString() == "S";
  }
}

void Tfacceso::TCiaExit() {
  auto& p = fdm->principal();
  QString codigo = TCia->text();
  if (codigo.isEmpty()) {
    mostrar_mensaje("Debe indicar antes el código de la compañía.");
    TCia->setFocus();
    return;
  }
  if (!fdm->ConGeneral.conectado() || p.usuario_acceso.isEmpty()) {
    mostrar_mensaje("Debe indicar antes el código del usuario.");
    TUsuario->setFocus();
    return;
  }
  reiniciar_compania();
  QVariant nombre = kv::valor_unico(fdm->ConGeneral, "SELECT COM_NOMBRE FROM COMPANIA WHERE COMP_COD = ?", {codigo});
  if (nombre.isNull()) {
    mostrar_mensaje("Compañía no encontrada.");
    TCia->clear();
    TCia->setFocus();
    return;
  }

  fdm->CCompania->set_sql("SELECT * FROM COMPANIA WHERE COMP_COD = ?");
  fdm->CCompania->set_parametros({codigo});
  fdm->CCompania->abrir();
  if (fdm->CCompania->localizar("COMP_COD", codigo)) {
    p.nombre_compania = fdm->CCompania->texto("COM_NOMBRE");
    p.nit_compania = fdm->CCompania->texto("COMP_NIT");
    p.direccion_compania = fdm->CCompania->texto("COMP_DIR");
    p.telefonos_compania = fdm->CCompania->texto("COMP_TELS");
    p.encabezado_compania = fdm->CCompania->texto("COMP_ENCABEZADO");
    p.logo_compania = QImage::fromData(fdm->CCompania->valor("COMP_LOGO").toByteArray());
    p.codigo_compania = codigo;
  }
  fdm->CCompania->cerrar();

  TNomcia->setText(nombre.toString());
  Aviso->setText("Conectando a la base de datos " + nombre.toString() + " ...");
  Aviso->show();
  Aviso->repaint();

  fdm->conectar_compania(Servidor->currentText(), codigo, p.usuario_acceso, p.clave_usuario);
  fdm->cargue_configuracion();
  fdm->duracion_busquedas = fdm->configuracion_entera("GENERAL", "GENERAL", "DURACION DE LAS BUSQUEDAS") * 1000;

  if (!fdm->Ketrova.conectado()) return;
  Aviso->hide();
  emit revision_leida(kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 REVI_FECHA FROM REVISION")));
  fdm->color_ventana = fdm->configuracion("FACTURACION", "GENERAL", "COLOR VENTANA PRINCIPAL");

  auto u =
      kv::filas(fdm->Ketrova, "SELECT VEND_COD, CAJA_ID, SUCU_ID FROM USUARIO WHERE USER_COD = ?", {p.usuario_acceso});
  QString vend = u.empty() ? QString() : kv::texto_valor(u[0][0]).trimmed();
  p.cobrador = vend.isEmpty() ? "0" : vend;
  QString caja = u.empty() ? QString() : kv::texto_valor(u[0][1]).trimmed();
  fdm->sucursal = u.empty() || u[0][2].isNull() ? 0 : u[0][2].toInt();
  if (!caja.isEmpty()) {
    p.caja = caja;
    // The user's own register shows even when it is inactive.
    CCajas->set_filtro([caja](const kv::Registro& r) { return kv::texto_valor(r.valor("CAJA_ID")) == caja; });
  } else {
    // The active registers of the user's branch: those whose count the user prints.
    const int suc = fdm->sucursal;
    CCajas->set_filtro([suc](const kv::Registro& r) {
      return r.valor("CAJA_ACTIVA").toString() == "S" && kv::caja_de_la_sucursal(r.valor("SUCU_ID"), suc);
    });
  }

  CCobrador->set_filtro([](const kv::Registro& r) { return r.valor("COBR_ESTADO").toString() == "S"; });
  CCobrador->abrir();
  llenar(LCobr, CCobrador, "COBR_COD", "COBR_NOM");
  // No collector is chosen until the user picks one: the first entry is the empty one.
  LCobr->insertItem(0, QString(), QString());
  LCobr->setCurrentIndex(0);

  LPref->setEnabled(true);
  Fecha->setReadOnly(fdm->configuracion("FACTURACION", "DOCUMENTOS", "INHABILITAR FECHA EN DOCUMENTOS") == "SI");
  BitBtn1->setEnabled(true);

  if (fdm->sucursal != 0) {
    const int suc = fdm->sucursal;
    auto por_sucursal = [suc](const kv::Registro& r) { return r.valor("SUCU_ID").toInt() == suc; };
    CPrefijo->set_filtro(por_sucursal);
    CPreffac->set_filtro(por_sucursal);
  } else {
    CPrefijo->quitar_filtro();
    CPreffac->quitar_filtro();
  }
  CPrefijo->abrir();
  CPreffac->abrir();
  CCajas->abrir();
  llenar(LPref, CPrefijo, "PREF_PRE", "PREF_PRE");
  llenar(LPrfac, CPreffac, "PREF_PRE", "PREF_PRE");
  llenar(DBLookupComboboxEh1, CCajas, "CAJA_ID", "CAJA_NOMBRE");
  // A list with a single prefix leaves nothing to choose.
  LPref->setEnabled(CPrefijo->registros() != 1);
  LPrfac->setEnabled(CPreffac->registros() != 1);
}

void Tfacceso::llenar(QComboBox* combo, kv::ClientDataSet* ds, const QString& clave, const QString& texto) {
  combo->clear();
  for (int i = 0; i < ds->registros(); ++i)
    combo->addItem(kv::texto_valor(ds->valor(i, texto)).trimmed(), kv::texto_valor(ds->valor(i, clave)).trimmed());
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void Tfacceso::BitBtn1Click() {
  if (!BitBtn1->isEnabled()) return;
  if (LPref->currentText().isEmpty() || LPrfac->currentText().isEmpty()) {
    mostrar_mensaje("Debe indicar los prefijos de recibo y factura.");
    return;
  }
  // Without the collector flag every receipt takes the collector chosen here, and refuses to be stored without
  // one: the cashier chooses it now, not after the first receipt.
  if (LCobr->currentData().toString().isEmpty() &&
      fdm->configuracion("CAJA", "RECIBOS", "PREGUNTAR COBRADOR INDEPENDIENTE PARA CADA DOCUMENTO") != "SI") {
    mostrar_mensaje("Debe indicar el Cobrador de los recibos.");
    LCobr->setFocus();
    return;
  }
  // The work date is one the field shows whole, or nothing is taken.
  const QDate trabajo = kv::ui::fecha_del_campo(Fecha);
  auto& p = fdm->principal();
  fdm->nombre_usuario = TNomUsr->text().toUpper();
  // The identity is the one the open connections were made with, not whatever the field holds now.
  fdm->usuario = p.usuario_acceso.toUpper();
  p.servidor = Servidor->currentText();
  p.prefijo_recibo = LPref->currentData().toString();
  p.prefijo_factura = LPrfac->currentData().toString();
  p.cobrador = LCobr->currentIndex() >= 0 ? LCobr->currentData().toString() : QString();  // empty: none chosen
  fdm->fecha_trabajo = trabajo.toString("yyyy/MM/dd");
  p.caja = DBLookupComboboxEh1->currentIndex() >= 0 ? DBLookupComboboxEh1->currentData().toString() : QString();
  // Secrets an older installation left in the company's configuration move now, an administrator's event: the
  // program's log says what became of each, and no clerk's window is told of it.
  if (p.es_administrador) {
    try {
      kv::traslade_secretos_configuracion();
    } catch (const std::exception& e) {
      kv::anotar_error(QString::fromUtf8(e.what()));
    }
  }
  accept();
}

void Tfacceso::BitBtn2Click() { reject(); }
