// The preview window: a finished report on screen, one page at a time, with zoom, keyboard and button
// navigation, printing of the shown report and opening of a saved report file (".ndr"). Example: Page Down
// at the bottom of a page goes to the top of the next one; "e" jumps to the last page.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace kv::impresion {
class Instantanea;
class SistemaImpresion;
}  // namespace kv::impresion

class TFormMyPreview : public QDialog {
  Q_OBJECT
 public:
  explicit TFormMyPreview(QWidget* padre = nullptr);
  ~TFormMyPreview() override;

  // Set by the opener before the preview starts.
  QString ReportFileName;                                          // a report file; empty: ReportStream
  std::shared_ptr<const kv::impresion::Instantanea> ReportStream;  // the report in memory
  kv::impresion::SistemaImpresion* ReportSystem = nullptr;

  void StartPreview();
  // Drops the report shown and shows the file; false (after a message) when it cannot be read.
  bool LoadPreviewFile(const QString& ruta);

  int pagina() const { return pagina_; }  // 1-based
  int paginas() const;
  int zoom() const { return zoom_; }
  void ir_a_pagina(int n);
  void set_zoom(int z);

  QScrollArea* ScrollBox1;
  QLabel* imagen_pagina;
  QToolButton* btnPrimera;
  QToolButton* btnAnterior;
  QToolButton* btnSiguiente;
  QToolButton* btnUltima;
  QToolButton* btnAumentar;
  QToolButton* btnDisminuir;
  QToolButton* btnImprimir;
  QToolButton* btnAbrir;
  QToolButton* btnCerrar;
  QLineEdit* lblPageNo;
  QLabel* Label1;
  QSpinBox* DBNumberEditEh1;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  bool teclas(QKeyEvent* k);
  void dibujar();
  void actualizar_paginas();
  void imprimir_reporte();
  void abrir_reporte();
  void bajar_pagina();
  void subir_pagina();

  std::shared_ptr<const kv::impresion::Instantanea> reporte_;
  int pagina_ = 1;
  int zoom_ = 100;
};
