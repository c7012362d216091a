// "Consulta plan de producción" (Tfedtplanproduc): one stored production plan (type 27), whose lines are worked on
// screen only (closing drops them) to see the stock they need; F2 prints the stored plan.
// Example: PP 000001, 200 baskets 5001; F9 on a new line and 1001 bring its description and unit "UND".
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
