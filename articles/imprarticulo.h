// Article labels (Tfimprarticulo): sheets of labels with the article's texts, a Code 39 and QR symbols, from one
// article, a document's lines or ranges of codes, printed on a layout of document type 36.
// Example: 4 labels of 2001, 3 a row, first row 2, column 3: one in the second row's third column, three in the third.
#pragma once

#include <QDate>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <functional>
#include <vector>

#include "data/decimal.h"
#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
namespace impresion {
class Instantanea;
struct FormatoImpresion;
}  // namespace impresion

namespace rotulos {

// What one item of a label prints.
struct Valor {
  enum class Tipo { Nada, Texto, Numero, Code39, Qr, QrEmpresa, Logo };
  Tipo tipo = Tipo::Nada;
  QString texto;  // a text, or what a symbol encodes
  Decimal numero;
  bool moneda = false;
  QImage imagen;  // the company logo
};
// The items of one label by name.
using Valores = std::function<Valor(const QString& item)>;

// Where the first label of the first sheet goes (1-based) and the number format of the workstation.
struct Pliego {
  int fila_inicio = 1;
  int col_inicio = 1;
  QLocale locale;
};

// Draws the labels on the 1500 x 2000 model of the page (whatever its size), starting a page where a label's
// element falls below it. The sheet size of `r` is already set.
void dibujar(impresion::Instantanea& r, const impresion::FormatoImpresion& f, const Pliego& p,
             const std::vector<Valores>& rotulos);

// The text the "CODIGO QR" item encodes.
QString texto_qr(const QStringList& campos, const QString& url);

}  // namespace rotulos
}  // namespace kv

class Tfimprarticulo : public kv::Ventana {
  Q_OBJECT
  // The invoice print asks for the labels PDF through the registry: it sets this and calls SpeedButton1Click.
  Q_PROPERTY(bool imprimir_a_pdf MEMBER imprimir_a_pdf)
 public:
  explicit Tfimprarticulo(QWidget* parent = nullptr);

  kv::ClientDataSet* CRotulos;
  kv::GrillaEdicion* DBGridEh1;
  QComboBox* CBPrefijo;
  QLineEdit* EdFila;
  QLineEdit* EdColumna;
  QLineEdit* EdTexto;
  QComboBox* CBLista1;
  QComboBox* CBLista2;
  QFrame* PAgregar;
  QLineEdit* EdDesde;
  QLineEdit* EdHasta;
  QComboBox* CBGrupoDesde;
  QComboBox* CBGrupoHasta;
  QComboBox* CBSubgDesde;
  QComboBox* CBSubgHasta;
  QComboBox* CBMarcaDesde;
  QComboBox* CBMarcaHasta;
  QPushButton* AdvGlowButton1;  // "F2: Agregar"
  QPushButton* SpeedButton1;    // "F2: Imprimir"
  QPushButton* AdvGlowButton3;  // "F5: Agregar"
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F2: Imprimir" to "Esc:Salir"

  bool imprimir_a_pdf = false;

  // Reads the label source the opener left (and clears every one of them), the prefixes, lists and ranges.
  bool FormCreate();
  void FormActivate() override;

  Q_INVOKABLE void SpeedButton1Click();
  void AdvGlowButton1Click();
  void AdvGlowButton3Click();
  void SBSalirClick();
  void DBGridEh1DblClick();

  // The file of the automatic PDF: the billing folder, or the inventory folder for an inventory issue.
  QString ruta_pdf() const;
  int tipo_documento() const { return tipo_doc_; }
  // Labels of the last print, as the work table held them: "article item number".
  const QStringList& ultimas_etiquetas() const { return ultimas_; }

 protected:
  void FormClose() override;

 private:
  void agregar_fila(const QString& articulo, int cantidad, QVariant item);
  void leer_fuente(const QString& sql, const QVariant& id, bool por_cantidad);
  kv::rotulos::Valor valor_item(const kv::ClientDataSet& filas, int fila, const QString& item);
  void cargar_documento();
  // The first row of a query, read once per print: the labels of one article, line or branch ask again.
  QVariantList fila_una_vez(const char* sql, const QVariantList& parametros);

  int tipo_doc_ = 0;
  qlonglong id_doc_ = 0;
  int contador_ = 0;
  QStringList ultimas_;
  // Document data the items read, taken once per print.
  QVariantMap documento_;
  QHash<QString, QVariantList> lecturas_;
};
