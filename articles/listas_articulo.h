// The look-up lists of the article windows: groups with their subgroups, brands, manufacturers and VAT rates,
// read from the company database and shown in the drop-downs of the article editor and the new article.
// Example: choosing group 02 leaves in "Subgrupo:" only the subgroups of group 02.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <utility>

namespace kv {
class ClientDataSet;
class Enlaces;
}  // namespace kv
class QComboBox;
class QWidget;

using ValoresLista = QList<std::pair<QVariant, QString>>;

class ListasArticulo : public QObject {
 public:
  explicit ListasArticulo(QObject* padre);

  kv::ClientDataSet* TGrupos;
  kv::ClientDataSet* TSubgrupos;
  kv::ClientDataSet* TMarcas;
  kv::ClientDataSet* TFabricantes;
  kv::ClientDataSet* TTarifas;

  // Binds the drop-downs; por_nombre lists groups by name (the new article) instead of by code (the editor).
  void enlazar(kv::Enlaces* e, QComboBox* grupo, QComboBox* subgrupo, QComboBox* marca, QComboBox* fabricante,
               QComboBox* iva, bool por_nombre);
  // Reads every list again and puts it in its drop-down, keeping the shown values.
  void abrir();
  // The subgroups of a group, as the subgroup drop-down offers them (an empty one first).
  ValoresLista subgrupos(const QString& grupo) const;
  // Shows the subgroups of the group.
  void mostrar_subgrupos(const QString& grupo);

 private:
  kv::Enlaces* enlaces_ = nullptr;
  QComboBox* grupo_ = nullptr;
  QComboBox* subgrupo_ = nullptr;
  QComboBox* marca_ = nullptr;
  QComboBox* fabricante_ = nullptr;
  QComboBox* iva_ = nullptr;
  bool por_nombre_ = false;
};

// The fixed lists of the article windows.
ValoresLista estados_articulo(bool todos);
ValoresLista controles_existencia();
ValoresLista niveles_inspeccion();
ValoresLista niveles_riesgo();

// The table's own defaults of a new article's flags: the insert names every column, so the table would leave
// them empty (an article without ARTI_DECIMALES would refuse decimal quantities).
void defectos_tabla_articulo(kv::ClientDataSet& ds);

// Shows or hides a field of the article windows together with its caption in the form that holds it.
void fila_visible(QWidget* campo, bool visible);
