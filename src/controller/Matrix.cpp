/*
 * Implements the matrix arithmetic on one flat block in which element (i, j) sits at i * C + j.
 * The operations depend on data_ holding exactly R * C elements, so constructors and moves set all
 * three together. Operators with two operands check the sizes before touching elements, which lets
 * the loops run on raw indices. Power and SumOfPowers are built from the multiplication and
 * addition operators and allocate new matrices as they go.
 */
#include "controller/Matrix.h"

#include <stdexcept>
#include <utility>

namespace {

const char* const kEmptyArray = "Size of array must be greater than 0.";
const char* const kDimensionMismatch = "Matrix dimension must be the same.";
const char* const kDotMismatch = "Vector dot product not compatible.";

} // namespace

Matrix::Matrix(const std::vector<std::vector<double>>& rows)
{
    if (rows.empty() || rows.front().empty())
        throw std::invalid_argument(kEmptyArray);
    R = static_cast<std::int32_t>(rows.size());
    C = static_cast<std::int32_t>(rows.front().size());
    data_.reserve(static_cast<std::size_t>(R) * static_cast<std::size_t>(C));
    for (const auto& row : rows)
    {
        // Ragged rows would leave the products reading past a short row.
        if (row.size() != rows.front().size())
            throw std::invalid_argument(kDimensionMismatch);
        data_.insert(data_.end(), row.begin(), row.end());
    }
}

Matrix::Matrix(std::int32_t rows, std::int32_t columns)
{
    // Zero is accepted here, unlike in the constructor from rows. Negative sizes must be refused
    // before the casts, which would turn them into huge unsigned counts.
    if (rows < 0 || columns < 0)
        throw std::invalid_argument(kEmptyArray);
    R = rows;
    C = columns;
    data_.assign(static_cast<std::size_t>(R) * static_cast<std::size_t>(C), 0.0);
}

Matrix::Matrix(Matrix&& other) noexcept
    : R(std::exchange(other.R, 0)), C(std::exchange(other.C, 0)), data_(std::move(other.data_))
{
    // Leaves the source a consistent 0 x 0 matrix, its element count agreeing with its sizes.
    other.data_.clear();
}

Matrix& Matrix::operator=(Matrix&& other) noexcept
{
    // Without this test a self-move would set the matrix's own sizes to 0 and clear its elements.
    if (this != &other)
    {
        R = std::exchange(other.R, 0);
        C = std::exchange(other.C, 0);
        data_ = std::move(other.data_);
        other.data_.clear();
    }
    return *this;
}

Matrix Matrix::OperandCopy() const
{
    if (R <= 0 || C <= 0)
        throw std::invalid_argument(kEmptyArray);
    return *this;
}

void Matrix::RequireSameSize(const Matrix& other) const
{
    if (R != other.R || C != other.C)
        throw std::invalid_argument(kDimensionMismatch);
}

Matrix Matrix::operator*(const Matrix& other) const
{
    if (C != other.R)
        throw std::invalid_argument(kDimensionMismatch);
    // The product is built in a separate matrix, so an operand may safely be the variable that
    // receives the result, as in Power.
    Matrix result(R, other.C);
    const std::size_t inner = static_cast<std::size_t>(C);
    const std::size_t width = static_cast<std::size_t>(other.C);
    // i-l-k order walks both operands along their rows. Each result element
    // still receives its terms for l = 0, 1, 2, ... in turn, starting from 0.0.
    for (std::size_t i = 0; i < static_cast<std::size_t>(R); ++i)
    {
        double* out = result.data_.data() + i * width;
        const double* left = data_.data() + i * inner;
        for (std::size_t l = 0; l < inner; ++l)
        {
            // A zero factor is not skipped, so a NaN or infinity in the right operand still
            // reaches the result.
            const double factor = left[l];
            const double* right = other.data_.data() + l * width;
            for (std::size_t k = 0; k < width; ++k)
                out[k] += factor * right[k];
        }
    }
    return result;
}

Matrix Matrix::operator+(const Matrix& other) const
{
    RequireSameSize(other);
    Matrix result(*this);
    for (std::size_t i = 0; i < data_.size(); ++i)
        result.data_[i] += other.data_[i];
    return result;
}

Matrix Matrix::operator+=(const Matrix& other)
{
    RequireSameSize(other);
    for (std::size_t i = 0; i < data_.size(); ++i)
        data_[i] += other.data_[i];
    return *this;
}

void Matrix::Assign(const Matrix& other)
{
    RequireSameSize(other);
    data_ = other.data_;
}

double Matrix::Dot(const Matrix& other) const
{
    // A 1 x N row and an N x 1 column both lie contiguously in memory, so one flat index serves
    // both.
    if (R != 1 || other.R != C || other.C != 1)
        throw std::invalid_argument(kDotMismatch);
    double sum = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(C); ++i)
        sum += data_[i] * other.data_[i];
    return sum;
}

Matrix Matrix::Power(int n) const
{
    Matrix result = OperandCopy();
    // Makes n - 1 multiplications. For n above 1 the matrix must be square, or the product throws.
    for (int i = 1; i < n; ++i)
        result = result * *this;
    return result;
}

Matrix Matrix::SumOfPowers(int n) const
{
    Matrix power = OperandCopy();
    Matrix sum = OperandCopy();
    for (int i = 1; i < n; ++i)
    {
        // The sum already holds A, so the power advances before it is added. For the 1 x 1 matrix
        // 2 and n = 3 the powers are 2, 4, 8 and the sums 2, 6, 14.
        power = power * *this;
        sum = sum + power;
    }
    return sum;
}

Matrix Matrix::Scaled(double s) const
{
    Matrix result = OperandCopy();
    for (double& element : result.data_)
        element *= s;
    return result;
}

Matrix Matrix::Transpose() const
{
    Matrix result(C, R);
    for (std::int32_t i = 0; i < R; ++i)
        for (std::int32_t j = 0; j < C; ++j)
            result.data_[result.Index(j, i)] = data_[Index(i, j)];
    // Each side uses its own Index, because the row length is C in the source and R in the result.
    return result;
}

void Matrix::Fill(double s)
{
    for (double& element : data_)
        element = s;
}
