#pragma once

#include <QString>

struct CatalogueOptions;
struct structRecordIndexType;

// Names and descriptions that follow the vocabulary (wire or pole, from the distribution type)
// and the measurement a record holds.
namespace ParameterCatalogue {

// The text id of a value's quality flag (1 below range, 2 overflow, 3 noise); 0 for none.
int qualityTextId(int quality);
// The name id of a function under the vocabulary; 0 for codes outside 0..19.
int functionNameId(int code, const CatalogueOptions& options);
// The title of a session: kind 1 and 2 series by measurement, 3 coupling, else the function.
int functionTitleId(int sessionKind, int code, const CatalogueOptions& options);
// The coupling title: 1302 with the wire vocabulary, 1303 otherwise.
int couplingTitleId(const CatalogueOptions& options);
// The name of a coupling sub-function's result: "R 1", "R 2", "R 12", else "Resistenza Accoppiamento".
int couplingResultLabelId(int subFunction);
// The label id under which exported descriptions name a parameter: a coupling function's "R"
// is named by the function.
int exportLabelId(int function, int parameterId);
// A channel's title in a series: the coupling result name for coupling sets, else its number + 1.
QString channelTitle(bool couplingKind, int subFunction, int channel);

// With the wire vocabulary the flexible sensor carries its other name in every message.
QString vocabularyText(const QString& text, const CatalogueOptions& options);

// The flexible-sensor settings of a function-17 record (input selection, turns, sensitivity),
// separated by CR LF or by blanks; empty for other functions.
QString flexSensorText(const structRecordIndexType& record, bool lineBreaks, const CatalogueOptions& options);

// "AC" or "DC" for a channel measured in volts or amperes; empty for other units.
QString acDcText(const structRecordIndexType& record, int channel, const CatalogueOptions& options);

} // namespace ParameterCatalogue
