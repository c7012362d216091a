/*
 * Stands in for the program's dialogs in a test: each call is written to a record and answered
 * from a queue filled beforehand, without a person at the screen. There is one queue per kind of
 * reply, used in the order the dialogs appear. A dialog that finds its queue empty fails the test
 * and gets the cancelling answer, or gets it silently in the free mode (libre_). Replies left over
 * at the end fail the test too.
 */
#include "tests/support/dialogos_guionados.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace kv::test {

namespace {

QString nombre_tipo(kv::TipoMensaje tipo) {
  switch (tipo) {
    case kv::TipoMensaje::Informacion:
      return QStringLiteral("informacion");
    case kv::TipoMensaje::Advertencia:
      return QStringLiteral("advertencia");
    case kv::TipoMensaje::Error:
      return QStringLiteral("error");
  }
  // Reached only with a value outside the enumeration.
  return {};
}

std::string texto_std(const QString& s) { return s.toStdString(); }

}  // namespace

DialogosGuionados::DialogosGuionados() { kv::instalar_dialogos(this); }

// It stops being the program's dialog handler before anything else, so no call can reach it while
// it is being destroyed. A reply left in a queue means that a dialog the test expected never came
// up.
DialogosGuionados::~DialogosGuionados() {
  kv::instalar_dialogos(nullptr);
  if (!respuestas_.empty()) ADD_FAILURE() << respuestas_.size() << " respuesta(s) a preguntas sin usar";
  if (!elecciones_.empty()) ADD_FAILURE() << elecciones_.size() << " eleccion(es) sin usar";
  if (!manejadores_.empty()) ADD_FAILURE() << manejadores_.size() << " manejador(es) de dialogo sin usar";
  if (!archivos_.empty()) ADD_FAILURE() << archivos_.size() << " nombre(s) de archivo sin usar";
  if (!impresoras_.empty()) ADD_FAILURE() << impresoras_.size() << " respuesta(s) de impresora sin usar";
}

// Entries of every kind are included: a dialog run through ejecutar() gives its name, and file and
// printer dialogs give an empty text.
QStringList DialogosGuionados::textos() const {
  QStringList lista;
  for (const auto& i : registro_) lista.append(i.texto);
  return lista;
}

bool DialogosGuionados::vio(const QString& fragmento) const {
  for (const auto& i : registro_)
    if (i.texto.contains(fragmento)) return true;
  return false;
}

// Called once the entry is in the record and, for a question, before its reply is looked up, so a
// reply that the action queues is still in time.
void DialogosGuionados::mostrado() {
  // A copy: the action may be replaced while it runs.
  if (auto accion = al_mostrar_) accion(registro_.back());
}

void DialogosGuionados::mensaje(QWidget*, kv::TipoMensaje tipo, const QString& titulo, const QString& texto) {
  registro_.push_back({nombre_tipo(tipo), titulo, texto});
  mostrado();
}

// Recorded as "aviso" whatever its type, and returns at once without waiting for the duration.
void DialogosGuionados::aviso_temporal(QWidget*, kv::TipoMensaje, const QString& titulo, const QString& texto, int) {
  registro_.push_back({QStringLiteral("aviso"), titulo, texto});
  mostrado();
}

bool DialogosGuionados::pregunta(QWidget*, const QString& titulo, const QString& texto) {
  registro_.push_back({QStringLiteral("pregunta"), titulo, texto});
  mostrado();
  if (respuestas_.empty()) {
    if (libre_) return false;
    ADD_FAILURE() << "Pregunta sin respuesta guionada: \"" << texto_std(titulo) << "\" - \"" << texto_std(texto)
                  << "\"; se responde No";
    return false;
  }
  const bool si = respuestas_.front();
  respuestas_.pop_front();
  return si;
}

int DialogosGuionados::elegir(QWidget*, const QString& titulo, const QString& texto, const QStringList& opciones) {
  registro_.push_back({QStringLiteral("elegir"), titulo, texto});
  if (elecciones_.empty()) {
    if (libre_) return -1;
    ADD_FAILURE() << "Eleccion sin respuesta guionada: \"" << texto_std(titulo) << "\" entre "
                  << texto_std(opciones.join(QStringLiteral(" | "))) << "; se cancela";
    return -1;
  }
  const int indice = elecciones_.front();
  elecciones_.pop_front();
  // Only the upper end is checked: with three options, 2 is returned and 3 fails the test and
  // cancels. A scripted -1 goes through as a cancellation.
  if (indice >= opciones.size()) {
    ADD_FAILURE() << "Eleccion " << indice << " fuera de las " << opciones.size() << " opciones de \""
                  << texto_std(titulo) << "\"";
    return -1;
  }
  return indice;
}

int DialogosGuionados::ejecutar(QDialog* dialogo) {
  const QString nombre =
      dialogo->objectName().isEmpty() ? QString::fromLatin1(dialogo->metaObject()->className()) : dialogo->objectName();
  registro_.push_back({QStringLiteral("ejecutar"), dialogo->windowTitle(), nombre});
  // The free mode queues a handler that rejects instead of returning here, so the dialog is still
  // shown and its show handlers run.
  if (manejadores_.empty() && libre_) {
    manejadores_.push_back([](QDialog*) {
      QApplication::processEvents();
      return int(QDialog::Rejected);
    });
  }
  if (manejadores_.empty()) {
    ADD_FAILURE() << "Dialogo sin manejador guionado: " << texto_std(nombre) << " \""
                  << texto_std(dialogo->windowTitle()) << "\"; se cancela";
    return QDialog::Rejected;
  }
  // Taken out of the queue before it runs, because the handler may open another dialog, which must
  // find the next handler at the front.
  Manejador manejador = std::move(manejadores_.front());
  manejadores_.pop_front();

  // Shown as exec() would show it, so show and focus handlers run and typed keys reach its fields.
  QPointer<QDialog> vivo(dialogo);
  dialogo->show();
  dialogo->activateWindow();
  QApplication::processEvents();
  const int codigo = manejador(dialogo);
  // The handler may have closed or even deleted the dialog, hence both checks. The handler's code
  // is what the caller gets, even if the dialog closed itself with another result.
  if (vivo && vivo->isVisible()) vivo->done(codigo);
  return codigo;
}

QString DialogosGuionados::archivo_guardar(QWidget*, const QString& titulo, const QString&, const QString& filtro,
                                           int* elegido) {
  registro_.push_back({QStringLiteral("guardar"), titulo, QString()});
  // Kept even when no reply is queued, so that a test can look at the filter that was offered.
  filtro_guardar_ = filtro;
  if (archivos_.empty()) {
    if (libre_) return {};
    ADD_FAILURE() << "Archivo para guardar sin respuesta guionada: \"" << texto_std(titulo) << "\"";
    return {};
  }
  const auto [ruta, tipo] = archivos_.front();
  archivos_.pop_front();
  // The caller may pass null when it does not need the chosen type.
  if (elegido) *elegido = tipo;
  return ruta;
}

QString DialogosGuionados::archivo_abrir(QWidget*, const QString& titulo, const QString&, const QString&) {
  registro_.push_back({QStringLiteral("abrir"), titulo, QString()});
  if (archivos_.empty()) {
    if (libre_) return {};
    ADD_FAILURE() << "Archivo para abrir sin respuesta guionada: \"" << texto_std(titulo) << "\"";
    return {};
  }
  // Opening and saving share one queue, so the names must be queued in the order of both kinds
  // together; the type that goes with the name is not used here.
  QString ruta = archivos_.front().first;
  archivos_.pop_front();
  return ruta;
}

// Only the acceptance is scripted; the printer's settings are left as they were.
bool DialogosGuionados::configurar_impresora(QWidget*, QPrinter*) {
  registro_.push_back({QStringLiteral("impresora"), QString(), QString()});
  if (impresoras_.empty()) {
    if (libre_) return false;
    ADD_FAILURE() << "Configuracion de impresora sin respuesta guionada";
    return false;
  }
  const bool aceptar = impresoras_.front();
  impresoras_.pop_front();
  return aceptar;
}

}  // namespace kv::test
