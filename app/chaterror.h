// "Chat Ketrova": asks the maker's assistant service what an error message means, the error dialog having put the
// message into the question box; the answers join the history and every exchange goes to "LOGRESTCH.TXT".
// Example: "Que significa el mensaje " and the error's text, answered with its "**" pairs shown in bold.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "ui/ventana.h"

class QColor;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

namespace kv::net {
class ClienteHttps;
class RegistroPeticiones;
}  // namespace kv::net

namespace kv {

// The assistant's installation settings (section "ASISTENTE" of the protected settings).
struct AjustesAsistente {
  QString direccion;    // "DIRECCION": base address of the service, https
  QString instalacion;  // "INSTALACION": the installation's identifier, 14 characters
  QString usuario;      // "USUARIO" and "CLAVE": the account the log-in sends
  QString clave;

  static AjustesAsistente leer();
  // What is missing or wrong, worded for the message; empty when the assistant can be asked.
  QString falta() const;
};

// The request bodies the service takes (JSON, values escaped).
QByteArray cuerpo_login_asistente(const QString& ruta, const QString& usuario, const QString& clave);
// "ERRORES:" followed by the question's lines, each HTML-encoded, joined without separator.
QByteArray cuerpo_pregunta_asistente(const QString& instalacion, const QString& pregunta);
// The first "token" member of a JSON answer; empty when there is none or the answer is not JSON.
QString token_asistente(const QByteArray& respuesta);
// Every "text" member of a JSON answer, in order; nullopt when the answer is not JSON.
std::optional<QStringList> textos_asistente(const QByteArray& respuesta);

}  // namespace kv

class Tfchaterror : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfchaterror(QWidget* padre = nullptr);
  ~Tfchaterror() override;

  // Creation: logs in (when the assistant is configured).
  void FormCreate();
  // Activation: sends the question when the box holds text not sent yet.
  void FormActivate() override;
  // The opener writes the question into the box.
  Q_INVOKABLE void agregar_pregunta(const QString& texto);

  QGroupBox* GroupBox1;          // "Mensaje"
  QPlainTextEdit* DBMemo2;       // the question
  QPushButton* BEnviar;          // "F2:Enviar"
  QPushButton* PngSpeedButton2;  // "Esc:Cancela"
  QGroupBox* GroupBox2;          // "Historial de preguntas"
  QTextEdit* DBMemo1;            // the history
  QFrame* AdvPanel1;             // the waiting panel
  QProgressBar* Progreso;
  QLabel* Label1;  // "Espera un momento, estamos consultando tu información"
  QTimer* Timer1;  // 20 s
  QTimer* Timer2;  // 25 s

  // F2 and "F2:Enviar": sends the box's question, also again.
  void BEnviarClick();
  void PngSpeedButton2Click();
  void Timer1Timer();
  void Timer2Timer();

  // Turns every pair of "**" markers of the history into bold text and removes the markers; an unpaired marker
  // is just removed.
  static void convcadena(QTextEdit* memo);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void preguntar(bool repetir);
  void agregar(const QString& texto, const QColor& color, bool negrita);
  void aviso(const QString& texto);
  void informar_falla(const QByteArray& cuerpo, const QString& error);

  kv::AjustesAsistente ajustes_;
  QString no_configurado_;  // why the assistant cannot be asked; empty when it can
  QString token_;
  QString enviada_;  // the question last sent (activation does not send it again)
  bool ocupada_ = false;
  std::unique_ptr<kv::net::ClienteHttps> HttpRest1;  // the question
  std::unique_ptr<kv::net::ClienteHttps> HttpRest2;  // the log-in
  std::unique_ptr<kv::net::RegistroPeticiones> log_;
};
