#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

// Dense matrix of doubles on which every model computation of a loop runs.
// A loop allocates its matrices once with fixed sizes and afterwards only
// replaces their contents, so sizes never change behind a caller's back.
//
// Elements are kept in one contiguous row-major block. Every sum accumulates
// its terms in ascending index order starting from 0.0, so results are the
// same, bit for bit, as the plain textbook loops.
//
// Size mismatches throw std::invalid_argument; index violations are
// programming errors and assert.
class Matrix
{
public:
    // A matrix from caller-supplied rows: R is the number of rows, C the
    // length of the first row. Throws "Size of array must be greater than 0."
    // when there is no row or the first row is empty, and "Matrix dimension
    // must be the same." when a later row has another length.
    explicit Matrix(const std::vector<std::vector<double>>& rows);
    // An R x C matrix of zeros.
    Matrix(std::int32_t rows, std::int32_t columns);

    Matrix(const Matrix&) = default;
    Matrix(Matrix&&) noexcept;
    // Whole-value assignment replaces size and elements without any check;
    // use Assign to keep the size.
    Matrix& operator=(const Matrix&) = default;
    Matrix& operator=(Matrix&&) noexcept;

    Matrix operator*(const Matrix& other) const;
    Matrix operator+(const Matrix& other) const;
    // Adds in place and returns a copy of the new value.
    Matrix operator+=(const Matrix& other);

    // Copies the other's elements; both must have the same size.
    void Assign(const Matrix& other);
    // Row vector (1 x N) times column vector (N x 1).
    double Dot(const Matrix& other) const;
    // A^n by repeated right multiplication; a copy of A for n <= 1.
    Matrix Power(int n) const;
    // A + A^2 + ... + A^n; a copy of A for n <= 1.
    Matrix SumOfPowers(int n) const;
    Matrix Scaled(double s) const;
    Matrix Transpose() const;
    void Fill(double s);

    double Get(std::int32_t row, std::int32_t column) const
    {
        assert((row >= 0) && (row < R) && (column >= 0) && (column < C));
        return data_[Index(row, column)];
    }
    double Set(std::int32_t row, std::int32_t column, double value)
    {
        assert((row >= 0) && (row < R) && (column >= 0) && (column < C));
        data_[Index(row, column)] = value;
        return value;
    }
    double& operator()(std::int32_t row, std::int32_t column)
    {
        assert((row >= 0) && (row < R) && (column >= 0) && (column < C));
        return data_[Index(row, column)];
    }
    double operator()(std::int32_t row, std::int32_t column) const { return Get(row, column); }

    // The row-major elements, for loops that must not allocate.
    double* Data() { return data_.data(); }
    const double* Data() const { return data_.data(); }
    std::int32_t Rows() const { return R; }
    std::int32_t Columns() const { return C; }

    bool operator==(const Matrix& other) const = default;

private:
    std::size_t Index(std::int32_t row, std::int32_t column) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(C) + static_cast<std::size_t>(column);
    }
    // The copy the operators start from. Like a matrix built from rows it
    // needs at least one element.
    Matrix OperandCopy() const;
    void RequireSameSize(const Matrix& other) const;

    std::int32_t R = 0;
    std::int32_t C = 0;
    std::vector<double> data_;
};
