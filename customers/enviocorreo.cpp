#include "customers/enviocorreo.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/clientes.h"
#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/sesion.h"
#include "net/correo.h"
#include "net/error_red.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "ui/construir.h"

using namespace kv::ui;

namespace {
const QString kPaginaFabricante = QStringLiteral("https://www.ketrova.co");
}

// The e-mail window through which any window writes to a third party: the addresses of CORREOS_TERCERO offered in To
// and CC, the proposed subject, first attachment and template body, up to three attachments, sent through the logged-in
// user's own mail account (STARTTLS always, certificate verified); each sent mail is one CRM event of the third party.
// The opener writes the hand-over fields of Tfdm (NIT, subject, attachment, template, receivables flag), creates the
// window, may overwrite "Asunto", "Body" and "Asesor" (the adviser of the CRM event; the counter's collector when not
// set) and runs it modally. The window reads and clears every hand-over field, so a later opener never inherits a
// subject or an attachment.
Tfenviocorreo::Tfenviocorreo(QWidget* parent) : kv::Dialogo(parent) {
  setObjectName("fenviocorreo");
  setWindowTitle("Envio de correo");
  resize(640, 560);
  auto adjunto = [](QLineEdit*& e, const char* n, QToolButton*& b, const char* nb) {
    return fila({campo(e, n).estirar(1), boton(b, nb, "...", {.junto_campo = true})});
  };
  construir(this,
            columna({
                formulario({
                    {"Para:", nuevo<QComboBox>(Para, "Para", [](QComboBox* c) { c->setEditable(true); })},
                    {"CC:", nuevo<QComboBox>(cc, "cc", [](QComboBox* c) { c->setEditable(true); })},
                    {"Asunto:", campo(Asunto, "Asunto")},
                    {"Archivo adjunto:", adjunto(Adjunto, "Adjunto", BAdjunto, "BAdjunto")},
                    {"", adjunto(Adjunto2, "Adjunto2", BAdjunto2, "BAdjunto2")},
                    {"", adjunto(Adjunto3, "Adjunto3", BAdjunto3, "BAdjunto3")},
                }),
                nuevo<QPlainTextEdit>(Body, "Body",
                                      [](QPlainTextEdit* b) {
                                        b->setLineWrapMode(QPlainTextEdit::NoWrap);
                                        b->setTabChangesFocus(true);
                                      })
                    .estirar(3),
                grupo(GStatus, "GStatus", "Status",
                      nuevo<QPlainTextEdit>(StatusMemo, "StatusMemo", [](QPlainTextEdit* s) { s->setReadOnly(true); }))
                    .estirar(1),
                fila({estirar(), boton(btnSendMail, "btnSendMail", "F2:Enviar")}),
            }));
  StatusMemo->setPlainText("Status...");
  teclas->agregar(Qt::Key_F2, [this] { btnSendMailClick(); });
  kv::al_pulsar(btnSendMail, [this] { btnSendMailClick(); });
  kv::al_pulsar(BAdjunto, [this] { elegir_adjunto(Adjunto); });
  kv::al_pulsar(BAdjunto2, [this] { elegir_adjunto(Adjunto2); });
  kv::al_pulsar(BAdjunto3, [this] { elegir_adjunto(Adjunto3); });
  connect(this, &QDialog::finished, this, [] { fdm->nit_correo.clear(); });
}

bool Tfenviocorreo::FormCreate() {
  // Every hand-over field is taken and cleared, so the next opener starts from nothing.
  nit_ = fdm->nit_correo.trimmed();
  const QString asunto = fdm->asunto_correo;
  const QString adjunto = fdm->adjunto_correo;
  const int plantilla = fdm->id_mensaje_correo;
  const bool marcados = fdm->correos_marcados;
  fdm->nit_correo.clear();
  fdm->asunto_correo.clear();
  fdm->adjunto_correo.clear();
  fdm->id_mensaje_correo = 0;
  fdm->correos_marcados = false;
  asesor_ = fdm->principal().cobrador;

  puerto_ = fdm->configuracion_entera("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO");
  const ValoresPrincipal& p = fdm->principal();
  const QString usuario = p.usuario_acceso.isEmpty() ? fdm->usuario : p.usuario_acceso;
  const kv::CuentaCorreoUsuario cuenta = kv::cuenta_correo_usuario(fdm->Ketrova, usuario, p.clave_usuario);
  if (!cuenta.completa()) {
    kv::mostrar("Debe configurar una cuenta de correo para el usuario.");
    return false;
  }
  servidor_ = cuenta.servidor;
  usuario_ = cuenta.usuario;
  clave_ = cuenta.clave;
  remitente_ = cuenta.correo;

  Asunto->setText(asunto);
  Adjunto->setText(adjunto);
  Body->setPlainText(kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT REPM_MENSAJE FROM REPORTES_MENSAJE WHERE REPM_ID = ?", {plantilla})));
  const auto filas = kv::filas(fdm->Ketrova, "SELECT CORREO FROM CORREOS_TERCERO(?, ?)", {nit_, marcados ? "S" : "N"});
  for (std::size_t i = 0; i < filas.size(); ++i) {
    const QString d = kv::texto_valor(filas[i][0]).trimmed();
    Para->addItem(d);
    if (i > 0) cc->addItem(d);
  }
  Para->setCurrentIndex(Para->count() > 0 ? 0 : -1);
  cc->setCurrentIndex(-1);
  cc->setEditText({});
  return true;
}

QString Tfenviocorreo::asunto() const { return Asunto->text(); }
void Tfenviocorreo::set_asunto(const QString& t) { Asunto->setText(t); }
QString Tfenviocorreo::cuerpo() const { return Body->toPlainText(); }
void Tfenviocorreo::set_cuerpo(const QString& t) { Body->setPlainText(t); }

QString Tfenviocorreo::cuerpo_con_pie(const QString& cuerpo) {
  QString pagina = kv::ajuste_instalacion(QStringLiteral("PaginaWeb"));
  if (pagina.isEmpty()) pagina = kPaginaFabricante;
  return cuerpo + "\n\n\n________________________\n" +
         "Mensaje enviado automaticamente por la aplicacion administrativa y contable Ketrova(R). " + pagina +
         ", intencionalmente sin acentos";
}

void Tfenviocorreo::SMTPStatus(const QString& texto) {
  StatusMemo->setPlainText(texto + "\n" + StatusMemo->toPlainText());
}

void Tfenviocorreo::elegir_adjunto(QLineEdit* campo) {
  const QString r = kv::dialogos().archivo_abrir(this, "Archivo adjunto", QString(), "Todos los archivos (*)");
  if (!r.isEmpty()) campo->setText(r);
}

bool Tfenviocorreo::btnSendMailClick() {
  StatusMemo->clear();
  kv::net::MensajeCorreo m;
  m.para = kv::net::direcciones(Para->currentText());
  m.copia = kv::net::direcciones(cc->currentText());
  m.asunto = Asunto->text();
  const QString typed = Body->toPlainText();
  m.cuerpo = cuerpo_con_pie(typed);
  for (QLineEdit* a : {Adjunto, Adjunto2, Adjunto3}) {
    const QString ruta = a->text().trimmed();
    // A field that names no file is skipped without a word.
    if (!ruta.isEmpty() && QFileInfo(ruta).isFile())
      m.adjuntos.push_back({.ruta = ruta, .tipo = "application/octet-stream"});
  }
  SMTPStatus("Status: Conectando con " + servidor_);
  try {
    kv::net::Correo correo(
        {.servidor = servidor_, .puerto = puerto_, .usuario = usuario_, .clave = clave_, .remitente = remitente_},
        {.directorio = fdm->diraplicacion()});
    correo.enviar(m);
  } catch (const kv::net::ErrorRed& e) {
    SMTPStatus("ERROR: " + e.mensaje());
    kv::mostrar("No se pudo enviar el correo, verifique el status para identificar el problema.");
    return false;
  }
  SMTPStatus("Status: Mensaje enviado");
  accept();
  kv::clientes::registrar_correo_crm(fdm->Ketrova, nit_, asesor_.toString().trimmed().isEmpty() ? QVariant() : asesor_,
                                     m.asunto, typed);
  return true;
}
