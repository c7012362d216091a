// A scripted stand-in for the dialog seam, so a test drives a window end to end without a person: the test
// queues the answers (Sí to the next question, option 1 of the next choice, a handler that fills the log-in
// window) and afterwards reads what the user would have seen, e.g. a message "Debe indicar los prefijos...".
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/dialogos.h"

namespace kv::test {

struct Interaccion {
  // "informacion", "advertencia", "error", "aviso", "pregunta", "elegir", "ejecutar", "guardar", "abrir",
  // "impresora"
  QString tipo;
  QString titulo;
  QString texto;  // for "ejecutar": the dialog's object name, or its class name when it has none
};

// Installs itself on construction and puts the real seam back on destruction. Any interaction that finds no
// queued answer fails the test and gets cancel/No, so a test never blocks on a dialog; answers left unused
// when it is destroyed fail the test too (the window did not ask what the test expected).
class DialogosGuionados : public kv::Dialogos {
 public:
  // Acts on the shown dialog (set fields, click buttons, type keys) and returns its result code. When the
  // dialog is still open afterwards it is closed with that code, as exec() would.
  using Manejador = std::function<int(QDialog*)>;

  DialogosGuionados();
  ~DialogosGuionados() override;
  DialogosGuionados(const DialogosGuionados&) = delete;
  DialogosGuionados& operator=(const DialogosGuionados&) = delete;

  void responder(bool si) { respuestas_.push_back(si); }
  void elegir_opcion(int indice) { elecciones_.push_back(indice); }
  void al_ejecutar(Manejador manejador) { manejadores_.push_back(std::move(manejador)); }
  // The file the next file dialog gives; a save dialog also gives `tipo`, the position of the file type picked
  // among those it offered (the first when not given).
  void dar_archivo(const QString& ruta, int tipo = 0) { archivos_.push_back({ruta, tipo}); }
  void responder_impresora(bool aceptar) { impresoras_.push_back(aceptar); }
  // Runs while each message, notice or question is up (before its answer), e.g. to check what another desk can
  // do at that moment.
  void al_mostrar(std::function<void(const Interaccion&)> accion) { al_mostrar_ = std::move(accion); }

  // Everything shown or asked, in order.
  const std::vector<Interaccion>& registro() const { return registro_; }
  QStringList textos() const;
  // True when some interaction's text contains the fragment.
  bool vio(const QString& fragmento) const;
  void limpiar_registro() { registro_.clear(); }
  // The file types the last save dialog offered, separated by ";;" as the dialog takes them.
  const QString& filtro_guardar() const { return filtro_guardar_; }
  // Without a script: a question is answered No, a choice, a file or a printer cancelled and a dialog closed once
  // shown, none of them failing the test (a test that opens windows only to see what they say while opening).
  void sin_guion(bool libre = true) { libre_ = libre; }

  void mensaje(QWidget* padre, kv::TipoMensaje tipo, const QString& titulo, const QString& texto) override;
  bool pregunta(QWidget* padre, const QString& titulo, const QString& texto) override;
  int elegir(QWidget* padre, const QString& titulo, const QString& texto, const QStringList& opciones) override;
  int ejecutar(QDialog* dialogo) override;
  void aviso_temporal(QWidget* padre, kv::TipoMensaje tipo, const QString& titulo, const QString& texto,
                      int duracion_ms) override;
  QString archivo_guardar(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro,
                          int* elegido) override;
  QString archivo_abrir(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) override;
  bool configurar_impresora(QWidget* padre, QPrinter* impresora) override;

 private:
  std::vector<Interaccion> registro_;
  std::deque<bool> respuestas_;
  std::deque<int> elecciones_;
  std::deque<Manejador> manejadores_;
  std::deque<std::pair<QString, int>> archivos_;
  std::deque<bool> impresoras_;
  std::function<void(const Interaccion&)> al_mostrar_;
  bool libre_ = false;
  QString filtro_guardar_;

  void mostrado();
};

}  // namespace kv::test
