// The chooser "Interfaz contable": when several accounting interfaces fit a document type and prefix, the
// user picks the one to post with (e.g. "RECAUDO CONTADO" or "RECAUDO CARTERA" for a receipt).
#pragma once

#include <QDialog>
#include <vector>

class QPushButton;
class QTableView;
class QStandardItemModel;

class Tfpreginterfaz : public QDialog {
  Q_OBJECT
 public:
  explicit Tfpreginterfaz(const std::vector<std::pair<int, QString>>& filas, QWidget* parent = nullptr);

  QTableView* DBGrid1;
  QPushButton* BitBtn1;  // "F2:Grabar"
  QPushButton* BitBtn2;  // "Esc:Cancelar"

  // Id of the row under the cursor.
  int id_elegido() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::vector<std::pair<int, QString>> filas_;
  QStandardItemModel* modelo_;
};
