/*
 * Puts a user's questions to a remote assistant over HTTPS and shows the dialogue in a read-only
 * history. Free functions build the JSON bodies and pick the answers apart, and the window handles
 * the exchange and the display. FormCreate has to run before the first question, because it loads
 * the settings and obtains token_, which preguntar sends as the bearer token. Activation, F2 and
 * the button all end in preguntar, where enviada_ keeps an activation from repeating a question
 * and ocupada_ keeps a second one from starting during a wait. Two timers change the waiting text
 * meanwhile, and informar_falla reports a failed log-in or question.
 */
#include "app/chaterror.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <nlohmann/json.hpp>

#include "data/dm.h"
#include "net/cliente_https.h"
#include "net/registro_peticiones.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"
#include "ui/construir.h"

using namespace kv::ui;
using Json = nlohmann::ordered_json;

namespace kv {

namespace {

// The service's address, the installation's identifier (14 characters) and the account the log-in sends are
// installation settings in the protected settings file (kv::secretos()), e.g.
//   [ASISTENTE]
//   DIRECCION=https://asistente.ketrova.co
//   INSTALACION=KVO20260000001
//   USUARIO=soporte.tienda
//   CLAVE=...
// Without them the chat says the assistant is not configured and sends nothing. The window logs in when it is
// created and sends the question when it becomes active (or on F2); "LOGRESTCH.TXT" of the installation folder
// records every exchange without passwords, tokens or the log-in's answer.
const char* kSeccion = "ASISTENTE";

// toStdString yields UTF-8, the encoding the JSON library requires of its strings.
std::string utf8(const QString& s) { return s.toStdString(); }

// Depth first, in the order the answer writes them: every string member of that name.
void buscar(const Json& j, const char* nombre, QStringList& salida, bool solo_primero) {
  if (solo_primero && !salida.isEmpty()) return;
  if (j.is_object()) {
    for (const auto& [clave, valor] : j.items()) {
      // A matching name counts only when its value is a string; otherwise the value itself is
      // searched, so {"text": {"text": "a"}} still yields "a".
      if (clave == nombre && valor.is_string()) {
        salida << QString::fromStdString(valor.get<std::string>());
        if (solo_primero) return;
      } else {
        buscar(valor, nombre, salida, solo_primero);
      }
      // Ends the loop when the recursive call above has found the first match, so later siblings
      // cannot add a second one.
      if (solo_primero && !salida.isEmpty()) return;
    }
  } else if (j.is_array()) {
    for (const auto& valor : j) buscar(valor, nombre, salida, solo_primero);
  }
}

std::optional<Json> leer_json(const QByteArray& texto) {
  // The last argument turns parse exceptions off: malformed or empty input comes back as a
  // discarded value, which becomes nullopt below.
  Json j = Json::parse(texto.constData(), texto.constData() + texto.size(), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace

// Only the address is trimmed. A stray blank in the identifier stays and counts towards the 14
// characters that falta() checks.
AjustesAsistente AjustesAsistente::leer() {
  const Secretos s = secretos();
  AjustesAsistente a;
  a.direccion = s.valor(kSeccion, "DIRECCION").trimmed();
  a.instalacion = s.valor(kSeccion, "INSTALACION");
  a.usuario = s.valor(kSeccion, "USUARIO");
  a.clave = s.valor(kSeccion, "CLAVE");
  return a;
}

// An empty result means the settings are complete; otherwise it is a comma-separated list that
// FormCreate puts straight into its notice.
QString AjustesAsistente::falta() const {
  QStringList faltas;
  if (!direccion.startsWith("https://", Qt::CaseInsensitive) || direccion.size() <= 8)
    faltas << "la dirección https del servicio (DIRECCION)";
  if (instalacion.size() != 14) faltas << "el identificador de 14 caracteres de la instalación (INSTALACION)";
  if (usuario.isEmpty() || clave.isEmpty()) faltas << "la cuenta del asistente (USUARIO y CLAVE)";
  return faltas.join(", ");
}

QByteArray cuerpo_login_asistente(const QString& ruta, const QString& usuario, const QString& clave) {
  // Json is the ordered variant, so the members are written in the order they are assigned here.
  Json j;
  j["ruta"] = utf8(ruta);
  j["user"] = utf8(usuario);
  j["password"] = utf8(clave);
  return QByteArray::fromStdString(j.dump());
}

// The prefix is written once, before the first line. Each line is encoded separately, after losing
// the carriage return that a CRLF break leaves at its end.
QByteArray cuerpo_pregunta_asistente(const QString& instalacion, const QString& pregunta) {
  QString mensaje = "ERRORES:";
  for (const QString& linea : pregunta.split('\n')) {
    QString l = linea;
    if (l.endsWith('\r')) l.chop(1);
    mensaje += fdm->Htmlencode(l);
  }
  Json j;
  j["sender"] = utf8(instalacion);
  j["message"] = utf8(mensaje);
  return QByteArray::fromStdString(j.dump());
}

// Returns an empty string both for an unreadable answer and for one without a string "token";
// preguntar takes an empty token as no open session.
QString token_asistente(const QByteArray& respuesta) {
  auto j = leer_json(respuesta);
  if (!j) return {};
  QStringList t;
  buscar(*j, "token", t, true);
  return t.value(0);
}

// nullopt means the answer was not JSON, while an empty list means it was JSON without any "text"
// string. preguntar reports only the first case as unreadable.
std::optional<QStringList> textos_asistente(const QByteArray& respuesta) {
  auto j = leer_json(respuesta);
  if (!j) return std::nullopt;
  QStringList t;
  buscar(*j, "text", t, false);
  return t;
}

}  // namespace kv

namespace {

const QColor kRojo(Qt::red);
const QColor kNegro(Qt::black);
const QColor kGris(Qt::darkGray);
// Longer than both waiting notices together (20 s + 25 s = 45 s), so each can appear before the
// exchange is given up.
constexpr auto kTiempoLimite = std::chrono::seconds(90);

// Drops every trailing slash of the base, because the paths passed in begin with one and the
// joined address would otherwise hold a double slash.
QString unir(const QString& base, const char* camino) {
  QString b = base;
  while (b.endsWith('/')) b.chop(1);
  return b + QString::fromLatin1(camino);
}

}  // namespace

// Builds the widgets, timers and clients but sends nothing. Until FormCreate has obtained a token,
// preguntar only notes in the history that the question was not sent.
Tfchaterror::Tfchaterror(QWidget* padre) : kv::Ventana(padre, kv::ModificadoresTeclas::SinAltSolo) {
  setObjectName("fchaterror");
  setWindowTitle("Chat Ketrova");
  colocacion = kv::Colocacion::centrada(970, 562, 0, 0);
  resize(970, 562);

  // Local because this title never changes; the text that follows the progress of the wait is
  // Label1.
  QLabel* titulo_espera = nullptr;
  construir(
      this,
      columna({grupo(GroupBox2, "GroupBox2", "Historial de preguntas",
                     columna({nuevo<QTextEdit>(DBMemo1, "DBMemo1",
                                               [](QTextEdit* m) {
                                                 m->setReadOnly(true);
                                                 // This limits only what a user could paste or drop;
                                                 // agregar and convcadena still apply colours and
                                                 // bold through text cursors.
                                                 m->setAcceptRichText(false);
                                                 m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                                                 m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                                                 // Long answers wrap: scrolling to the caret must not leave
                                                 // the history shown from the middle of a line.
                                                 m->setLineWrapMode(QTextEdit::WidgetWidth);
                                               })
                                  .estirar(1),
                              panel(AdvPanel1, "AdvPanel1",
                                    columna({etiqueta(titulo_espera, "TituloEspera",
                                                      "Espera un momento estamos consultando tu información ...",
                                                      {.negrita = true}),
                                             fila({nuevo<QProgressBar>(Progreso, "Progreso",
                                                                       [](QProgressBar* p) {
                                                                         p->setRange(0, 0);  // turns while waiting
                                                                         p->setTextVisible(false);
                                                                         p->setFixedWidth(120);
                                                                       }),
                                                   etiqueta(Label1, "Label1",
                                                            "Espera un momento, estamos consultando tu información")
                                                       .estirar(1)})}))}))
                   .estirar(1),
               grupo(GroupBox1, "GroupBox1", "Mensaje",
                     fila(
                         {nuevo<QPlainTextEdit>(DBMemo2, "DBMemo2",
                                                [](QPlainTextEdit* m) {
                                                  m->setToolTip(
                                                      "No olvides seleccinar corresctamente quien cnotestará tu "
                                                      "pregunta, si el manual o la base de datos con tu información");
                                                  // Enter writes a line break in this box, so Tab has
                                                  // to remain the key that leaves it.
                                                  m->setTabChangesFocus(true);
                                                })
                              .estirar(1),
                          columna({boton(BEnviar, "BEnviar", "F2:Enviar"),
                                   boton(PngSpeedButton2, "PngSpeedButton2", "Esc:Cancela")},
                                  0)}))}));
  GroupBox1->setFixedHeight(71 + 20);
  AdvPanel1->setFrameShape(QFrame::StyledPanel);
  // Shown by preguntar only while a question is out.
  AdvPanel1->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Timer1 starts with the question and Timer2 when Timer1 fires, so the second notice comes 45 s
  // after sending, not 25 s.
  Timer1->setInterval(20000);
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(25000);
  connect(Timer1, &QTimer::timeout, this, &Tfchaterror::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &Tfchaterror::Timer2Timer);

  // The question box is multi-line: Enter writes a line break there.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_Escape, [this] { PngSpeedButton2Click(); });
  teclas->agregar(Qt::Key_F2, [this] { BEnviarClick(); });
  kv::al_pulsar(BEnviar, [this] { BEnviarClick(); });
  kv::al_pulsar(PngSpeedButton2, [this] { PngSpeedButton2Click(); });

  kv::net::AjustesHttps ajustes;
  ajustes.tiempo_limite = kTiempoLimite;
  // HttpRest1 carries the questions and HttpRest2 the log-in, both with the same time limit.
  HttpRest1 = std::make_unique<kv::net::ClienteHttps>(ajustes);
  HttpRest2 = std::make_unique<kv::net::ClienteHttps>(ajustes);
}

// Defined here, where the headers of the client and log classes are included: unique_ptr needs the
// complete types to delete them.
Tfchaterror::~Tfchaterror() = default;

// Adds below whatever is already typed and sends nothing itself. The changed text no longer equals
// enviada_, so the next activation sends it.
void Tfchaterror::agregar_pregunta(const QString& texto) {
  if (!DBMemo2->toPlainText().isEmpty())
    DBMemo2->appendPlainText(texto);
  else
    DBMemo2->setPlainText(texto);
}

// Writes through its own cursor, leaving the caret of the widget where it is. Each call starts a
// new paragraph except in an empty document, so the history never opens with a blank line.
void Tfchaterror::agregar(const QString& texto, const QColor& color, bool negrita) {
  QTextCursor c(DBMemo1->document());
  c.movePosition(QTextCursor::End);
  if (!DBMemo1->document()->isEmpty()) c.insertBlock();
  QTextCharFormat f;
  f.setForeground(color);
  f.setFontWeight(negrita ? QFont::Bold : QFont::Normal);
  // Set on every call, so that the bold or colour of the previous paragraph does not carry over.
  c.setCharFormat(f);
  c.insertText(texto);
}

void Tfchaterror::aviso(const QString& texto) { agregar(texto, kGris, false); }

void Tfchaterror::FormCreate() {
  ajustes_ = kv::AjustesAsistente::leer();
  no_configurado_ = ajustes_.falta();
  // Without an installation folder log_ stays null and the chat works unlogged, which is why each
  // use tests it first.
  if (auto dir = kv::directorio_instalacion())
    log_ = std::make_unique<kv::net::RegistroPeticiones>(*dir, "LOGRESTCH.TXT");
  if (!no_configurado_.isEmpty()) {
    aviso("El asistente de Ketrova no está configurado en esta instalación: falta " + no_configurado_ +
          " en la configuración protegida (secretos.cfg, sección ASISTENTE). No se enviará ninguna pregunta.");
    return;
  }

  kv::net::Peticion p;
  p.url = unir(ajustes_.direccion, "/chatBot/login");
  p.cuerpo = kv::cuerpo_login_asistente(
      fdm->configuracion("GENERAL", "GENERAL", "RUTA PARA ACCEDER AL SERVIDOR DE BASE DE DATOS"), ajustes_.usuario,
      ajustes_.clave);
  // The request carries the password and the answer carries the token, so both are marked before
  // the trace of the exchange goes to the log.
  p.cuerpo_secreto = true;
  p.respuesta_secreta = true;
  kv::net::Respuesta r = HttpRest2->enviar(p);
  if (log_) log_->anotar("Login chat\r\n" + r.traza);
  if (r.exito()) {
    // May be empty even after a successful exchange. Nothing is shown then; the first question
    // reports the missing session.
    token_ = kv::token_asistente(r.cuerpo);
    kv::marcar_secreto(token_);
  } else {
    informar_falla(r.cuerpo, r.error);
  }
}

void Tfchaterror::informar_falla(const QByteArray& cuerpo, const QString& error) {
  // The service explains a refusal in its answer; a failed exchange has only the client's reason.
  QString texto = fdm->Htmldecode(QString::fromUtf8(cuerpo));
  // A body of nothing but blanks counts as no explanation, and the fixed sentence below guarantees
  // that the message is never empty.
  if (texto.trimmed().isEmpty()) texto = error;
  if (texto.trimmed().isEmpty()) texto = "El asistente no respondió.";
  kv::mostrar(texto);
}

// Passing false lets the window regain focus repeatedly without sending the same text again.
void Tfchaterror::FormActivate() { preguntar(false); }

void Tfchaterror::showEvent(QShowEvent* e) {
  kv::Ventana::showEvent(e);
  // The MDI area may make the new frame active before the window hears of its frame's changes: the first
  // activation is taken here once the window is on screen (a question already sent is not sent again).
  QTimer::singleShot(0, this, [this] {
    // Outside an MDI area there is no frame, and the window's own active state decides instead.
    QMdiSubWindow* m = marco();
    const bool activa = m ? (m->mdiArea() && m->mdiArea()->activeSubWindow() == m) : isActiveWindow();
    if (activa) kv::proteger([this] { FormActivate(); });
  });
}

void Tfchaterror::BEnviarClick() {
  if (DBMemo2->toPlainText().trimmed().isEmpty()) {
    kv::mostrar(
        "Debe escribir una pregunta y seleccionar el alcance de la misma relativa a datos de Ketrova o relativa a "
        "los manuales de usuario y luego si presionar F2 o hacer clic en enviar");
    return;
  }
  // Passing true sends the question even if it equals the last one, so F2 serves as a retry after
  // a failure.
  preguntar(true);
}

void Tfchaterror::PngSpeedButton2Click() { cerrar(); }

void Tfchaterror::Timer1Timer() {
  Label1->setText("Esto esta tomando más tiempo del esperado, espera un poco ...");
  // QTimer repeats by default; stopping here makes each notice appear once per question.
  Timer1->stop();
  Timer2->start();
}

void Tfchaterror::Timer2Timer() {
  Label1->setText("La información a consultar es muy gande, espera un poco más ...");
  Timer2->stop();
}

void Tfchaterror::preguntar(bool repetir) {
  // An activation while a question waits (the wait keeps the screen alive) must not send another.
  if (ocupada_) return;
  const QString pregunta = DBMemo2->toPlainText();
  if (pregunta.trimmed().isEmpty()) return;
  // Compares the untrimmed text, so even an added blank makes it a new question. The box is not
  // cleared after sending, which is why this check is needed.
  if (!repetir && pregunta == enviada_) return;
  // Recorded before the configuration and session checks, so a refused question is not noted again
  // at every activation; F2 still tries it.
  enviada_ = pregunta;

  agregar(QString(), kNegro, false);
  agregar(fdm->principal().usuario_acceso, kRojo, true);
  for (const QString& linea : pregunta.split('\n')) agregar(linea, kRojo, false);
  if (!no_configurado_.isEmpty()) {
    aviso("La pregunta no se envió: el asistente no está configurado en esta instalación.");
    return;
  }
  if (token_.isEmpty()) {
    aviso("La pregunta no se envió: no hay una sesión abierta con el asistente.");
    return;
  }

  ocupada_ = true;
  // The destructor clears the flag on every way out, early returns and exceptions included; a flag
  // left set would block all later questions.
  struct Libre {
    bool& b;
    ~Libre() { b = false; }
  } libre{ocupada_};

  kv::net::Peticion p;
  p.url = unir(ajustes_.direccion, "/chatBot/gemini");
  p.cuerpo = kv::cuerpo_pregunta_asistente(ajustes_.instalacion, pregunta);
  p.cabeceras = {{"Authorization", "Bearer " + token_.toUtf8(), true}};
  // Resets the text that the timers may have changed during an earlier wait.
  Label1->setText("Espera unos momentos, estamos consultando el manual...");
  AdvPanel1->show();
  // Paints at once, because the request starts before control returns to the event loop.
  repaint();
  Timer1->start();
  kv::net::Respuesta r = HttpRest1->enviar(p);
  if (log_) log_->anotar("Pregunta chat\r\n" + r.traza, {r.texto()});
  // Either timer may be the one running, Timer1 in the first 20 s and Timer2 after that, so both
  // are stopped.
  Timer1->stop();
  Timer2->stop();
  AdvPanel1->hide();
  repaint();

  if (!r.exito()) {
    informar_falla(r.cuerpo, r.error);
    return;
  }
  auto textos = kv::textos_asistente(r.cuerpo);
  if (!textos) {
    kv::mostrar("La respuesta del asistente no se pudo leer.");
    return;
  }
  agregar("Ketrova:", kRojo, true);
  for (QString t : *textos) {
    t.replace("\r\n", "\n");
    agregar(t, kNegro, false);
    // Called after each text, so an unpaired marker is removed before the next text arrives and
    // cannot pair with one there.
    convcadena(DBMemo1);
  }
  QTextCursor fin(DBMemo1->document());
  fin.movePosition(QTextCursor::End);
  DBMemo1->setTextCursor(fin);
  DBMemo1->ensureCursorVisible();
}

// Turns **...** pairs into bold across the whole document. In "Use **F2** now" the opening marker
// is at 4; once it is removed the closing one is found at 6, and positions 4 to 6, "F2", become
// bold. Every pass removes at least one marker, so the loop ends.
void Tfchaterror::convcadena(QTextEdit* memo) {
  QTextDocument* doc = memo->document();
  for (;;) {
    QTextCursor a = doc->find("**");
    if (a.isNull()) return;
    const int inicio = a.selectionStart();
    // Removed before the closing marker is searched for, so that fin is already a position in the
    // shortened text. A marker without a partner is dropped too, with no bold applied.
    a.removeSelectedText();
    QTextCursor b = doc->find("**", inicio);
    if (b.isNull()) return;
    const int fin = b.selectionStart();
    b.removeSelectedText();
    QTextCursor c(doc);
    c.setPosition(inicio);
    c.setPosition(fin, QTextCursor::KeepAnchor);
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    // Merging changes only the weight and keeps the colour that agregar gave the text.
    c.mergeCharFormat(negrita);
  }
}
