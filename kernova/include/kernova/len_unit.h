#pragma once
// Length units: metric, international and U.S. survey units with exact
// factors, their symbols and names from the library's texts.
#include "kernova/library_text.h"

#include <string>

class tLenUnit {
public:
    enum Unit {
        MM = 0,    ///< millimetre
        CM = 1,    ///< centimetre
        DM = 2,    ///< decimetre
        M = 3,     ///< metre
        KM = 4,    ///< kilometre
        IN = 5,    ///< international inch, 0.0254 m
        FT = 6,    ///< international foot, 0.3048 m
        MI = 7,    ///< international statute mile, 1609.344 m
        US_IN = 8, ///< U.S. survey inch, 1 / 39.37 m
        US_FT = 9, ///< U.S. survey foot, 12 / 39.37 m
        US_MI = 10 ///< U.S. survey statute mile, 63360 / 39.37 m
    };
    /// The smallest factor [m per unit]: smaller ones (and NaN) are raised to it.
    static constexpr double kMinFactor = 1e-30;

    /// @brief A unit of the table; an unknown unit has factor 1e-30 and texts "invalid".
    explicit tLenUnit(Unit u);
    /// @brief A unit of one's own: factor [m per unit], symbol, name.
    tLenUnit(double factor, const char* unitText, const char* descText);
    tLenUnit(const tLenUnit&) = default;
    tLenUnit& operator=(const tLenUnit&) = default;
    virtual ~tLenUnit();

    /// @brief Units to metres [m].
    double ToM(double v) const;
    /// @brief Metres to units.
    double FromM(double m) const;
    /// @brief Metres per unit.
    double GetFactor() const;
    const char* UnitText() const;
    const char* DescText() const;
    /// @brief The default number of decimals of Text and TextU.
    void SetDecimalPlaces(int decimals);
    /// @brief The decimals that show a resolution given in millimetres in this unit
    /// (1 mm: 3 in metres, 3 in feet, 0 in millimetres; 20 for a vanishing one).
    int DecimalPlaces(double resolutionMm) const;

    /// @brief v in fixed point with decimals digits (0..100). The pointer stays valid
    /// until 50 further calls of TextF or Text (a ring of 50 strings).
    static const char* TextF(double v, int decimals);
    /// @brief Metres shown in this unit; decimals -100000 takes the stored decimal places.
    /// Shares TextF's ring of 50 strings.
    const char* Text(double metres, int decimals) const;
    /// @brief Text with the stored decimal places + " " + symbol; the second argument has no
    /// effect. The pointer stays valid until 50 further calls of TextU (its own ring).
    const char* TextU(double metres, int decimals) const;
    /// @brief floor(x x 10^n + 0.5) / 10^n.
    static double Round(double x, int n);
    /// The replaceable text lookup of the unit texts.
    static kernova::TextLookup GetStr;

    /// The decimals argument of Text that stands for the stored decimal places.
    static constexpr int kStoredDecimals = -100000;

protected:
    /// @brief Stores factor (raised to kMinFactor when smaller), copies both texts (null
    /// becomes "Invalid"), decimal places 0; returns 1.
    int Init(double factor, const char* unitText, const char* descText);

private:
    double factor_ = kMinFactor; ///< metres per unit
    std::string unitText_;       ///< short symbol
    std::string descText_;       ///< long name
    int decimals_ = 0;           ///< default decimals of Text
};
