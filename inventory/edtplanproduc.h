// "Consulta plan de producción" (Tfedtplanproduc): one stored production plan (type 27) on the view frame of ui/,
// opened from the article inquiries through TfdmInv.id_plan_produccion (read, not cleared: the print clears it). Its
// end date, concept and observation and its lines are worked on screen only, and closing drops them: the navigator
// adds and deletes lines, F9 (or a double click on "Artículo") picks a line's article in the article search, which
// brings its description, unit and factor, waste and weight (an inactive article is refused in the status bar), and a
// line with quantity 0 is refused ("No puede dejar la cantidad en cero."). F8 (or a double click on "Cantidad" or
// "Unidad") shows the line's stock at the plan's start, F2 prints the stored plan on Tfimprplanprod, Esc asks before
// dropping a plan with lines. Example: PP 000001, 200 baskets 5001; F9 on a new line and 1001 gives its description
// and unit "UND".
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "ui/vista_documento.h"

class QAction;

class Tfedtplanproduc : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtplanproduc(QWidget* parent = nullptr);
  ~Tfedtplanproduc() override;

  bool FormCreate();

  // The lines grid has the focus (entering it sets the flag, leaving it for another control clears it).
  bool en_grilla() const { return en_grilla_; }
  const QStringList& unidades() const { return unidades_; }
  QLineEdit* EArticulo = nullptr;       // "Artículo:", the current line's description
  QPlainTextEdit* EObsLinea = nullptr;  // "Obs:"
  QAction* Pegar1 = nullptr;            // "&Pegar" of the grid's pop-up menu

  void F8();
  void F9();
  void SpeedButton2Click();  // "Esc:Salir"
  void GrDetentrDblClick(const QString& campo);
  void Pegar1Click();

 protected:
  bool FormCloseQuery() override;

 private:
  QString texto_linea(const char* campo) const;
  void GrDetentrEnter();
  void GrDetentrExit();
  // A line being edited is posted when it has an article and dropped otherwise.
  void termine_linea();
  void elegido(bool desde_grilla);
  void AfterInsert();
  void BeforePost();
  void CODBARChange();
  void ARTI_CODChange();
  void UNIDADChange();
  void descripcion_variable();

  QMetaObject::Connection foco_;
  bool en_grilla_ = false;
  bool en_regla_ = false;
  int lineas_nuevas_ = 0;
  QStringList unidades_;                       // of the current line's article
  QHash<QString, bool> descripcion_variable_;  // by article: its description may be changed
};
