/*
 * Draws each character independently from the system's random device.
 */
#include "RandomSecret.h"

#include <random>

std::string RandomSecret(std::size_t length)
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    // The array's size counts the closing zero: 57 characters give indexes 0 to 56.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string secret;
    for (std::size_t i = 0; i < length; ++i)
        secret += alphabet[pick(random)];
    return secret;
}
