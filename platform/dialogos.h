// Every modal interaction with the user (message box, Sí/No question, choice among options, file or printer
// dialog, the program's own modal windows such as the log-in) goes through one seam. Example: a test installs
// a scripted seam that answers option 1 when a receipt asks which accounting interface to use.
#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

namespace kv {

enum class TipoMensaje { Informacion, Advertencia, Error };

class Dialogos {
 public:
  virtual ~Dialogos() = default;

  // A message box with one button.
  virtual void mensaje(QWidget* padre, TipoMensaje tipo, const QString& titulo, const QString& texto) = 0;
  // Sí/No question; true = Sí.
  virtual bool pregunta(QWidget* padre, const QString& titulo, const QString& texto) = 0;
  // One of the options, as its index; -1 when the user cancels.
  virtual int elegir(QWidget* padre, const QString& titulo, const QString& texto, const QStringList& opciones) = 0;
  // Runs one of our own modal windows and gives its result code (what QDialog::exec gives).
  virtual int ejecutar(QDialog* dialogo) = 0;
  // A box without buttons that closes by itself after duracion_ms, or earlier on Esc; the program keeps
  // processing events meanwhile.
  virtual void aviso_temporal(QWidget* padre, TipoMensaje tipo, const QString& titulo, const QString& texto,
                              int duracion_ms) = 0;
  // File names; empty when the user cancels. `filtro` lists the file types offered, separated by ";;"; when
  // `elegido` is given the save dialog writes into it the position of the type the user picked (0 the first).
  virtual QString archivo_guardar(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro,
                                  int* elegido) = 0;
  virtual QString archivo_abrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                                const QString& filtro) = 0;
  // The printer set-up dialog on the given printer; false when cancelled.
  virtual bool configurar_impresora(QWidget* padre, QPrinter* impresora) = 0;
};

// The real seam: Qt's message boxes, file and print dialogs.
class DialogosQt : public Dialogos {
 public:
  void mensaje(QWidget* padre, TipoMensaje tipo, const QString& titulo, const QString& texto) override;
  bool pregunta(QWidget* padre, const QString& titulo, const QString& texto) override;
  int elegir(QWidget* padre, const QString& titulo, const QString& texto, const QStringList& opciones) override;
  int ejecutar(QDialog* dialogo) override;
  void aviso_temporal(QWidget* padre, TipoMensaje tipo, const QString& titulo, const QString& texto,
                      int duracion_ms) override;
  QString archivo_guardar(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro,
                          int* elegido) override;
  QString archivo_abrir(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) override;
  bool configurar_impresora(QWidget* padre, QPrinter* impresora) override;
};

// The seam in use. instalar_dialogos(nullptr) puts the real one back; the caller keeps ownership.
Dialogos& dialogos();
void instalar_dialogos(Dialogos* seam);

// An information box captioned with the application's name, for plain notices.
void mostrar(const QString& texto);
void mostrar_error(const QString& titulo, const QString& texto);

// For a window's destructor. A window taken down without closing first (deleted while shown) is hidden by
// ~QWidget, after the derived class is gone: its focused field's editingFinished and the like would reach handlers
// of a half-destroyed window. Once called, the window's children say nothing more.
void callar_hijos(QObject* ventana);

}  // namespace kv
